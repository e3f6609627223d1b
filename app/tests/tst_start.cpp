// SPDX-License-Identifier: GPL-3.0-or-later
//
// Start-up in a folder of the test's own: the settings file is loaded after the
// main window is created, before the reset timer takes its period and before
// the main window is shown; a load error is shown and start-up goes on. The
// dialogs are built on first use, and building the settings dialog then loads
// nothing again.

#include "app/start.h"
#include "platform/testhilfe/aufzeichner.h"
#include "settings/einstelldatei.h"
#include "settings/einstelldaten.h"
#include "settings/testhilfe/einstellbild.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <initializer_list>

class TstStart : public QObject
{
    Q_OBJECT
private slots:
    void start_data();
    void start();
    void sitzungsendeBeimStart_data();
    void sitzungsendeBeimStart();
};

void TstStart::start_data()
{
    QTest::addColumn<QByteArray>("datei"); // "-": none
    QTest::addColumn<int>("periode");
    QTest::addColumn<int>("vorbSekunden");
    QTest::addColumn<QString>("box");

    EinstellZahlen zahlen;
    zahlen.vorbSekunden = 7;
    zahlen.arbeitSekunden = 32;
    zahlen.timerFaktor = 5;
    const QByteArray faktor5 = einstellBild(zahlen, {"", "", ""});
    QTest::newRow("no file: defaults, 4 s") << QByteArray("-") << 4000 << 10 << "";
    QTest::newRow("factor 5: 10 s") << faktor5 << 10000 << 7 << "";
    QTest::newRow("10 bytes: read error, then on") << faktor5.left(10) << 10000 << 7 << "Stream-Lesefehler.";
    QTest::newRow("factor 0: never") << QByteArray(768, '\0') << 0 << 0 << "";
}

void TstStart::start()
{
    QFETCH(QByteArray, datei);
    QFETCH(int, periode);
    QFETCH(int, vorbSekunden);
    QFETCH(QString, box);

    QTemporaryDir ordner;
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(ordner.path()));
    if (datei != "-") {
        QFile f(QStringLiteral("Einstell.DAT"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(datei);
    }
    Einstellungen = TEinstellDaten();
    EinstellPfad.clear();

    Aufzeichner aufzeichner;
    bool hauptfensterSichtbar = true;
    aufzeichner.beiBox = [&](const AufgezeichneteBox &) {
        hauptfensterSichtbar = mainForm && mainForm->isVisible();
    };
    std::unique_ptr<Fenster> fenster = hochfahren();
    QVERIFY(QDir::setCurrent(vorher));
    QCOMPARE(mainForm, fenster->haupt.get());
    const auto nichtsZeigtInsLeere = qScopeGuard([&fenster] {
        fenster.reset();
        QVERIFY(!mainForm && !PasswortForm.vorhanden() && !PasswortForm.get());
        QVERIFY(!EinstellDialogForm.vorhanden() && !EinstellDialogForm.get());
    });

    QCOMPARE(EinstellPfad, ordner.path() + QLatin1Char('/'));
    QCOMPARE(EinstellDatei, QStringLiteral("Einstell.DAT"));
    QCOMPARE(fenster->haupt->Timer1->Interval(), periode);
    QCOMPARE(int(Einstellungen.VorbSekunden), vorbSekunden);
    QVERIFY(!fenster->haupt->isVisible());
    const qsizetype boxenBeimStart = aufzeichner.boxen.size();

    // The dialogs come when they are first asked for, owned with the rest; the
    // settings dialog takes the settings as they are now, from here where
    // there is no settings file.
    QVERIFY(!PasswortForm.vorhanden() && !EinstellDialogForm.vorhanden());
    Einstellungen.VorbSekunden = 99;
    for (QWidget *dialog : std::initializer_list<QWidget *>{PasswortForm.get(), EinstellDialogForm.get()})
        QCOMPARE(dialog->parentWidget(), fenster->haupt.get());
    QVERIFY(PasswortForm.vorhanden() && EinstellDialogForm.vorhanden());
    QVERIFY(!EinstellDialogForm->isVisible());
    QCOMPARE(int(Einstellungen.VorbSekunden), 99);
    QCOMPARE(aufzeichner.boxen.size(), boxenBeimStart);
    Einstellungen.VorbSekunden = static_cast<std::uint16_t>(vorbSekunden);

    if (box.isEmpty()) {
        QCOMPARE(aufzeichner.boxen.size(), 0);
    } else {
        QCOMPARE(aufzeichner.boxen.size(), 1);
        QCOMPARE(aufzeichner.boxen[0].art, platform::BoxArt::StandardFehler);
        QCOMPARE(aufzeichner.boxen[0].text, box);
        QVERIFY(!hauptfensterSichtbar);
        // The rest of the record keeps the defaults.
        QCOMPARE(QByteArray::fromStdString(Einstellungen.WavSignal1.text()), QByteArray("signal1.wav"));
    }
}

void TstStart::sitzungsendeBeimStart_data()
{
    QTest::addColumn<bool>("endet"); // the session ends while the error box is open
    QTest::newRow("logout at the error box: the program ends") << true;
    QTest::newRow("the error box alone: start-up goes on") << false;
}

void TstStart::sitzungsendeBeimStart()
{
    QFETCH(bool, endet);
    QTemporaryDir ordner;
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(ordner.path()));
    const auto zurueck = qScopeGuard([&vorher] { QDir::setCurrent(vorher); });
    {
        QFile f(QStringLiteral("Einstell.DAT"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(10, '\0'));
    }
    Einstellungen = TEinstellDaten();
    EinstellPfad.clear();

    Aufzeichner aufzeichner;
    // The session manager's "Die" reaches the application as the platform's
    // request to terminate, a spontaneous Quit event; quit() sends the same
    // one, from inside the event loop.
    if (endet)
        aufzeichner.beiBox = [](const AufgezeichneteBox &) { QCoreApplication::quit(); };
    std::unique_ptr<Fenster> fenster;
    bool hochgefahren = false;
    QObject bereich;
    QTimer::singleShot(0, &bereich, [&] {
        fenster = hochfahren();
        hochgefahren = true;
        if (fenster)
            QTimer::singleShot(0, &bereich, [] { QCoreApplication::exit(7); });
    });
    QTimer::singleShot(5000, &bereich, [] { QCoreApplication::exit(1); });
    const int ende = QCoreApplication::exec();
    QVERIFY(hochgefahren);
    QCOMPARE(aufzeichner.boxen.size(), 1);
    QCOMPARE(aufzeichner.boxen[0].text, QStringLiteral("Stream-Lesefehler."));
    if (endet) {
        // Nothing is left to show, and the event loop was told to end.
        QVERIFY(!fenster);
        QVERIFY(!mainForm);
        QCOMPARE(ende, 0);
        return;
    }
    QVERIFY(fenster);
    QCOMPARE(ende, 7);
    // Closing still asks for the password.
    QVERIFY(!fenster->haupt->sitzungEndet());
}

QTEST_MAIN(TstStart)
#include "tst_start.moc"
