// SPDX-License-Identifier: GPL-3.0-or-later
#include "aufzeichner.h"
#include "komponenten.h"
#include "meldungen.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace platform;

class TstPlatform : public QObject
{
    Q_OBJECT
private slots:
    void standardFehlerText_data();
    void standardFehlerText();
    void anwendungsTitel_data();
    void anwendungsTitel();
    void abfangenZeigtFehlerUndKehrtZurueck();
    void boxenHabenIhreTitel();
    void cp1252();
    void klangWirdErstImArbeitsordnerGesucht();
    void echterKlangOhneServerKehrtZurueck();
    void arbeitsordner();
    void timerNeustartNurBeimEinschalten();
    void timerMitPeriodeNullFeuertNie();
    void bitBtnGrauesBild();
};

void TstPlatform::standardFehlerText_data()
{
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << "Stream-Lesefehler" << "Stream-Lesefehler.";
    QTest::newRow("digit") << "Fehler 7" << "Fehler 7.";
    QTest::newRow("full stop") << "Schon da." << "Schon da.";
    QTest::newRow("exclamation mark sorts before") << "Achtung!" << "Achtung!";
    QTest::newRow("quote sorts before") << "'x' ist kein gültiger Integerwert" << "'x' ist kein gültiger Integerwert.";
    QTest::newRow("closing quote") << "Wert 'x'" << "Wert 'x'";
    QTest::newRow("slash sorts after") << "Pfad /" << "Pfad /.";
    QTest::newRow("umlaut") << "Größe" << "Größe.";
    QTest::newRow("empty") << "" << "";
}

void TstPlatform::standardFehlerText()
{
    QFETCH(QString, meldung);
    QFETCH(QString, text);
    QCOMPARE(StandardFehlerText(meldung), text);
}

void TstPlatform::anwendungsTitel_data()
{
    QTest::addColumn<QString>("pfad");
    QTest::addColumn<QString>("titel");
    QTest::newRow("plain") << "/usr/bin/stoppfink" << "stoppfink";
    QTest::newRow("capitals after the first") << "/opt/STOPPFINK" << "Stoppfink";
    QTest::newRow("first dot cuts") << "/x/Stopp.Fink.exe" << "Stopp";
    QTest::newRow("dot in folder only") << "/a.b/Uhr" << "Uhr";
    QTest::newRow("one letter") << "/x/s" << "s";
}

void TstPlatform::anwendungsTitel()
{
    QFETCH(QString, pfad);
    QFETCH(QString, titel);
    QCOMPARE(AnwendungsTitelAus(pfad), titel);
}

void TstPlatform::abfangenZeigtFehlerUndKehrtZurueck()
{
    Aufzeichner aufzeichner;
    bool danach = false;
    Abfangen([] { throw Fehler(QString::fromLatin1(LeseFehlerText)); });
    Abfangen([] { throw std::runtime_error("kaputt"); });
    Abfangen([&] { danach = true; });
    QVERIFY(danach);
    QCOMPARE(aufzeichner.boxen.size(), 2);
    QCOMPARE(aufzeichner.boxen[0].art, BoxArt::StandardFehler);
    QCOMPARE(aufzeichner.boxen[0].text, QStringLiteral("Stream-Lesefehler."));
    QCOMPARE(aufzeichner.boxen[0].titel, AnwendungsTitel());
    QCOMPARE(aufzeichner.boxen[1].text, QStringLiteral("kaputt."));
}

void TstPlatform::boxenHabenIhreTitel()
{
    Aufzeichner aufzeichner;
    FehlerBox(QStringLiteral("a\rb"));
    HinweisBox(QStringLiteral("c"));
    QCOMPARE(aufzeichner.boxen.size(), 2);
    QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Fehler);
    QCOMPARE(aufzeichner.boxen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(aufzeichner.boxen[0].text, QStringLiteral("a\rb"));
    QCOMPARE(aufzeichner.boxen[1].art, BoxArt::Hinweis);
    QCOMPARE(aufzeichner.boxen[1].titel, QStringLiteral("tst_platform"));
}

void TstPlatform::cp1252()
{
    QByteArray alle;
    for (int b = 0; b < 256; ++b)
        alle.append(static_cast<char>(b));
    const QString text = ausCp1252(alle);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x9F), QChar(0x0178));
    QCOMPARE(text.at(0xE4), QChar(0x00E4));
    QCOMPARE(nachCp1252(text), alle);
    QCOMPARE(nachCp1252(QStringLiteral("Ä€\u4e2d")), QByteArray("\xC4\x80?"));
}

void TstPlatform::klangWirdErstImArbeitsordnerGesucht()
{
    QTemporaryDir arbeit;
    QVERIFY(arbeit.isValid());
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(arbeit.path()));
    // Not in the working directory: found in a sound folder, or else named in the working directory.
    const QString fremd = findeKlang(QStringLiteral("gibt-es-nicht.wav"));
    QCOMPARE(fremd, arbeit.path() + QStringLiteral("/gibt-es-nicht.wav"));
    QFile datei(QStringLiteral("signal1.wav"));
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.close();
    QCOMPARE(findeKlang(QStringLiteral("signal1.wav")), arbeit.path() + QStringLiteral("/signal1.wav"));
    QCOMPARE(findeKlang(QStringLiteral("/abs/x.wav")), QStringLiteral("/abs/x.wav"));
    QCOMPARE(findeKlang(QString()), QString());
    QVERIFY(QDir::setCurrent(vorher));
}

void TstPlatform::echterKlangOhneServerKehrtZurueck()
{
    // The tests run without a sound server: every call must return, silently.
    QTemporaryDir arbeit;
    QFile kaputt(arbeit.filePath(QStringLiteral("kaputt.wav")));
    QVERIFY(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("RIFF nonsense");
    kaputt.close();
    sndPlaySoundA(QFile::encodeName(kaputt.fileName()), SND_ASYNC);
    sndPlaySoundA("gibt-es-nicht.wav", SND_ASYNC);
    MessageBeep(0);
}

void TstPlatform::arbeitsordner()
{
    QCOMPARE(QFile::decodeName(GetCurrentDirectoryA()), QDir::currentPath());
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    QCOMPARE(GetCurrentDirectoryA(), QByteArray("/"));
    QVERIFY(QDir::setCurrent(vorher));
}

void TstPlatform::timerNeustartNurBeimEinschalten()
{
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::OnTimer);
    timer.setInterval(200);
    timer.setEnabled(true);
    QElapsedTimer uhr;
    uhr.start();
    QTest::qWait(120);
    timer.setEnabled(true); // must not start the period again
    QVERIFY(ticks.wait(1000));
    QVERIFY2(uhr.elapsed() < 300, qPrintable(QString::number(uhr.elapsed())));
    timer.setEnabled(false);
    QVERIFY(!timer.isActive());
}

void TstPlatform::timerMitPeriodeNullFeuertNie()
{
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::OnTimer);
    timer.setInterval(0);
    timer.setEnabled(true);
    QVERIFY(timer.Enabled());
    QVERIFY(!timer.isActive());
    QTest::qWait(20);
    QCOMPARE(ticks.size(), 0);
}

void TstPlatform::bitBtnGrauesBild()
{
    QPixmap bild(4, 4);
    bild.fill(Qt::green);
    TBitBtn knopf;
    knopf.setGlyph(bild);
    const QImage grau = knopf.GlyphDisabled().toImage();
    QCOMPARE(grau.size(), QSize(4, 4));
    const QRgb punkt = grau.pixel(1, 1);
    QCOMPARE(qRed(punkt), qGreen(punkt));
    QCOMPARE(qGreen(punkt), qBlue(punkt));
}

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
