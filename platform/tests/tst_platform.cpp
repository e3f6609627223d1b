// SPDX-License-Identifier: GPL-3.0-or-later
#include "aufzeichner.h"
#include "komponenten.h"
#include "meldungen.h"
#include "platform.h"
#include "zahlen.h"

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
    void strToInt_data();
    void strToInt();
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

void TstPlatform::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("gueltig");
    QTest::addColumn<int>("wert");
    QTest::newRow("leading spaces") << " 10" << true << 10;
    QTest::newRow("trailing space") << "10 " << false << 0;
    QTest::newRow("dollar hex") << "$1E" << true << 30;
    QTest::newRow("0x hex") << "0x1e" << true << 30;
    QTest::newRow("0X hex") << "0X1E" << true << 30;
    QTest::newRow("X hex") << "X1e" << true << 30;
    QTest::newRow("x hex") << "x1e" << true << 30;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("one above the largest") << "2147483648" << false << 0;
    QTest::newRow("one below the smallest") << "-2147483649" << false << 0;
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex 80000000") << "$80000000" << true << int(-2147483647 - 1);
    QTest::newRow("hex leading zeros") << "$000000001" << true << 1;
    QTest::newRow("hex too large") << "$100000000" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "   " << false << 0;
    QTest::newRow("tab") << "\t5" << false << 0;
    QTest::newRow("inner space") << "1 0" << false << 0;
    QTest::newRow("sign before hex") << "-$5" << false << 0;
    QTest::newRow("0x without digits") << "0x" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("double sign") << "--5" << false << 0;
    QTest::newRow("space after sign") << "- 5" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("hex letter after decimal") << "12a" << false << 0;
    QTest::newRow("space before hex") << "  $ff" << true << 255;
    QTest::newRow("space after hex prefix") << "$ ff" << false << 0;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0665") << false << 0;
    QTest::newRow("decimal overflow by much") << "99999999999999999999" << false << 0;
}

void TstPlatform::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, gueltig);
    QFETCH(int, wert);
    try {
        const int ergebnis = StrToInt(text);
        QVERIFY2(gueltig, qPrintable(QStringLiteral("accepted as %1").arg(ergebnis)));
        QCOMPARE(ergebnis, wert);
    } catch (const Fehler &f) {
        QVERIFY2(!gueltig, qPrintable(f.Meldung()));
        QCOMPARE(f.Meldung(), QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
        QCOMPARE(StandardFehlerText(f.Meldung()), f.Meldung() + QLatin1Char('.'));
    }
}

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
