// SPDX-License-Identifier: GPL-3.0-or-later
#include "aufzeichner.h"
#include "passwort.h"
#include "passwortdatei.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TstPasswort : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void tippen_data();
    void tippen();
    void schliessfeldGibtZwei();
    void escapeTutNichts();
    void jedeAnzeigeBeginntLeer();
    void layout_data();
    void layout();
    void ohneEinstellungBleibtEsZu_data();
    void ohneEinstellungBleibtEsZu();
    void befehl_data();
    void befehl();

private:
    std::unique_ptr<QTemporaryDir> m_ordner;
    std::unique_ptr<TPasswortForm> m_form;
};

void TstPasswort::init()
{
    m_ordner = std::make_unique<QTemporaryDir>();
    PasswortDatei = m_ordner->filePath(QStringLiteral("etc/passwort"));
    QCOMPARE(PasswortSetzen(QStringLiteral("geheim")), QString());
    m_form = std::make_unique<TPasswortForm>();
}

void TstPasswort::tippen_data()
{
    QTest::addColumn<QString>("tasten");
    QTest::addColumn<bool>("mitEnter");
    QTest::addColumn<QString>("feld");
    QTest::addColumn<int>("ergebnis");
    QTest::newRow("right, OK") << "geheim" << false << "geheim" << 1;
    QTest::newRow("right with capitals") << "GeHEIM" << false << "geheim" << 1;
    QTest::newRow("right, Enter") << "geheim" << true << "geheim" << 1;
    QTest::newRow("wrong") << "falsch" << false << "falsch" << 2;
    QTest::newRow("wrong, Enter") << "falsch" << true << "falsch" << 2;
    QTest::newRow("empty") << "" << false << "" << 2;
    QTest::newRow("one more character") << "geheimx" << false << "geheimx" << 2;
    QTest::newRow("one less") << "gehei" << true << "gehei" << 2;
}

void TstPasswort::tippen()
{
    QFETCH(QString, tasten);
    QFETCH(bool, mitEnter);
    QFETCH(QString, feld);
    QFETCH(int, ergebnis);

    Aufzeichner aufzeichner;
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), m_form->Edit1);
    QTest::keyClicks(m_form->Edit1, tasten);
    QCOMPARE(m_form->Edit1->text(), feld);
    QCOMPARE(m_form->Edit1->displayText(), QString(feld.size(), QLatin1Char('*')));
    if (mitEnter)
        QTest::keyClick(m_form->Edit1, Qt::Key_Return);
    else
        QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), ergebnis);
    QVERIFY(aufzeichner.boxen.isEmpty()); // no message on a wrong password
}

void TstPasswort::schliessfeldGibtZwei()
{
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClicks(m_form->Edit1, QStringLiteral("geheim"));
    m_form->close();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), 2);
}

void TstPasswort::escapeTutNichts()
{
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClick(m_form->Edit1, Qt::Key_Escape);
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    m_form->done(2);
}

void TstPasswort::jedeAnzeigeBeginntLeer()
{
    m_form->open();
    QTest::keyClicks(m_form->Edit1, QStringLiteral("geh"));
    m_form->close();
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(m_form->Edit1->text(), QString());
    QCOMPARE(QApplication::focusWidget(), m_form->Edit1);
    m_form->done(2);
}

void TstPasswort::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometrie");
    QTest::addColumn<int>("pixel");
    QTest::newRow("Label1") << "Label1" << QRect(16, 16, 172, 16) << 13;
    QTest::newRow("Edit1") << "Edit1" << QRect(152, 40, 121, 28) << 16;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(216, 88, 129, 25) << 11;
}

void TstPasswort::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometrie);
    QFETCH(int, pixel);
    auto *widget = m_form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometrie);
    QCOMPARE(widget->font().pixelSize(), pixel);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Passwort-Eingabe"));
    QCOMPARE(m_form->Label1->text(), QStringLiteral("Geben Sie das Passwort ein!"));
    QCOMPARE(m_form->Edit1->nextInFocusChain(), m_form->BitBtn1);
    QVERIFY(!m_form->BitBtn1->autoDefault() && !m_form->BitBtn1->isDefault());
}

void TstPasswort::ohneEinstellungBleibtEsZu_data()
{
    QTest::addColumn<QByteArray>("inhalt"); // "-": no file
    QTest::newRow("no file") << QByteArray("-");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("clear text is no hash") << QByteArray("geheim\n");
    QTest::newRow("broken hash") << QByteArray("$y$kaputt\n");
}

void TstPasswort::ohneEinstellungBleibtEsZu()
{
    QFETCH(QByteArray, inhalt);
    QFile::remove(PasswortDatei);
    if (inhalt != "-") {
        QFile datei(PasswortDatei);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write(inhalt);
    }
    QCOMPARE(PasswortPruefen(QStringLiteral("geheim")), Pruefung::NichtEingerichtet);
    QCOMPARE(PasswortPruefen(QString()), Pruefung::NichtEingerichtet);

    Aufzeichner aufzeichner;
    m_form->open();
    QTest::keyClicks(m_form->Edit1, QStringLiteral("geheim"));
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_form->result(), 2);
    QCOMPARE(aufzeichner.boxen.size(), 1);
    QCOMPARE(aufzeichner.boxen[0].art, platform::BoxArt::Fehler);
    QVERIFY(aufzeichner.boxen[0].text.startsWith(QLatin1String("Es ist kein Passwort eingerichtet.")));
    QVERIFY(aufzeichner.boxen[0].text.contains(QLatin1String("stoppfink-passwort")));
}

void TstPasswort::befehl_data()
{
    QTest::addColumn<QByteArray>("eingabe");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("small letters") << QByteArray("kreide\n") << 0 << "gesetzt";
    QTest::newRow("no newline at the end") << QByteArray("kreide") << 0 << "gesetzt";
    QTest::newRow("capitals are refused") << QByteArray("Kreide\n") << 1 << "Großbuchstaben";
    QTest::newRow("empty is refused") << QByteArray("\n") << 1 << "leer";
    QTest::newRow("nothing at all") << QByteArray() << 1 << "leer";
}

void TstPasswort::befehl()
{
    QFETCH(QByteArray, eingabe);
    QFETCH(int, code);
    QFETCH(QString, meldung);

    const QByteArray vorher = [] {
        QFile f(PasswortDatei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QProcess befehl;
    befehl.start(QStringLiteral(STOPPFINK_PASSWORT_BEFEHL), {PasswortDatei});
    QVERIFY(befehl.waitForStarted());
    befehl.write(eingabe);
    befehl.closeWriteChannel();
    QVERIFY(befehl.waitForFinished(20000));
    QCOMPARE(befehl.exitCode(), code);
    QVERIFY2(QString::fromUtf8(befehl.readAllStandardError()).contains(meldung), qPrintable(meldung));

    QFile datei(PasswortDatei);
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QByteArray inhalt = datei.readAll();
    if (code != 0) {
        QCOMPARE(inhalt, vorher); // a refused password changes nothing
        return;
    }
    QVERIFY(!inhalt.contains("kreide"));
    QVERIFY(inhalt.startsWith("$y$"));
    QCOMPARE(PasswortPruefen(QStringLiteral("kreide")), Pruefung::Richtig);
    QCOMPARE(PasswortPruefen(QStringLiteral("geheim")), Pruefung::Falsch);
    QCOMPARE(PasswortPruefen(QStringLiteral("kreide ")), Pruefung::Falsch);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(PasswortDatei).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0644u);
    // Salted: the same password gives another hash.
    QVERIFY(PasswortHash(QStringLiteral("kreide")) != inhalt.trimmed());
}

QTEST_MAIN(TstPasswort)
#include "tst_passwort.moc"
