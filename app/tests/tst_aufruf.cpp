// SPDX-License-Identifier: GPL-3.0-or-later
//
// The command line as the program reads it once Qt took its own options.

#include "app/aufruf.h"

#include <QSysInfo>
#include <QTest>

class TstAufruf : public QObject
{
    Q_OBJECT
private slots:
    void lesen_data();
    void lesen();
    void netzName_data();
    void netzName();
    void netzNameOhneAngabe();
};

void TstAufruf::lesen_data()
{
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<QString>("netz"); // "-": off; otherwise "address port"
    QTest::addColumn<QString>("fehler");

    const QString aus = QStringLiteral("-");
    QTest::newRow("nothing: off") << QStringList{} << aus << "";
    QTest::newRow("port: every address") << QStringList{"--netz", "4711"} << "0.0.0.0/:: 4711"
                                         << "";
    QTest::newRow("= form") << QStringList{"--netz=127.0.0.1:4712"} << "127.0.0.1 4712"
                            << "";
    QTest::newRow("IPv6") << QStringList{"--netz", "[::1]:80"} << "::1 80"
                          << "";
    QTest::newRow("port 0: any free") << QStringList{"--netz", "0"} << "0.0.0.0/:: 0"
                                      << "";
    // In this and the following rows the "-" is only a filler: lesen() returns once the error
    // matches and never compares it.
    QTest::newRow("no value") << QStringList{"--netz"} << aus << "Nach --netz fehlt [ADRESSE:]PORT.";
    QTest::newRow("unknown option") << QStringList{"--nezt", "4711"} << aus << "Unbekannte Option „nezt“.";
    QTest::newRow("argument") << QStringList{"datei.txt"} << aus << "Unerwartetes Argument „datei.txt“.";
    QTest::newRow("twice") << QStringList{"--netz", "1", "--netz", "2"} << aus
                           << "--netz ist nur einmal erlaubt.";
    QTest::newRow("bad port") << QStringList{"--netz", "70000"} << aus
                              << "„70000“ ist kein Port (eine Zahl von 0 bis 65535).";
    QTest::newRow("host name") << QStringList{"--netz", "localhost:4711"} << aus
                               << "„localhost“ ist keine IP-Adresse.";
}

void TstAufruf::lesen()
{
    QFETCH(QStringList, argumente);
    QFETCH(QString, netz);
    QFETCH(QString, fehler);

    argumente.prepend(QStringLiteral("stoppfink"));
    QString meldung;
    const std::optional<Aufruf> aufruf = aufrufLesen(argumente, &meldung);
    QCOMPARE(meldung, fehler);
    QCOMPARE(aufruf.has_value(), fehler.isEmpty());
    if (!aufruf)
        return;
    QString gelesen = QStringLiteral("-");
    if (aufruf->netz) {
        const QString &adresse = aufruf->netz->adresse;
        gelesen = QStringLiteral("%1 %2")
                      .arg(adresse.isEmpty() ? QStringLiteral("0.0.0.0/::") : adresse)
                      .arg(aufruf->netz->port);
    }
    QCOMPARE(gelesen, netz);
}

void TstAufruf::netzName_data()
{
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fehler");

    const QString x64 = QString(64, QLatin1Char('x'));
    QString gesichter;
    for (int i = 0; i < 64; ++i)
        gesichter += QString::fromUtf16(u"\U0001F600");
    const QString zuLang = QStringLiteral("Der Name nach --netz-name ist zu lang: 65 Zeichen, höchstens 64.");
    const QString steuer = QStringLiteral("Der Name nach --netz-name enthält ein Steuerzeichen.");
    const QString fehlt = QStringLiteral("Nach --netz-name fehlt der Name.");

    QTest::newRow("view off: no name") << QStringList{} << ""
                                       << "";
    QTest::newRow("given") << QStringList{"--netz", "4711", "--netz-name", "Halle 2"} << "Halle 2"
                           << "";
    QTest::newRow("= form, before --netz, umlauts")
        << QStringList{"--netz-name=Bühne „Süd“", "--netz", "0"} << "Bühne „Süd“"
        << "";
    QTest::newRow("markup is a name like any other")
        << QStringList{"--netz", "0", "--netz-name", "<b>Halle</b>&amp;"} << "<b>Halle</b>&amp;"
        << "";
    QTest::newRow("64 characters") << QStringList{"--netz", "0", "--netz-name", x64} << x64 << "";
    QTest::newRow("64 characters beyond the basic plane")
        << QStringList{"--netz", "0", "--netz-name", gesichter} << gesichter << "";
    QTest::newRow("65 characters") << QStringList{"--netz", "0", "--netz-name", x64 + "y"} << "" << zuLang;
    QTest::newRow("65 beyond the basic plane")
        << QStringList{"--netz", "0", "--netz-name", gesichter + QString::fromUtf16(u"\U0001F600")} << ""
        << zuLang;
    QTest::newRow("empty") << QStringList{"--netz", "0", "--netz-name="} << "" << fehlt;
    QTest::newRow("no value") << QStringList{"--netz", "0", "--netz-name"} << "" << fehlt;
    QTest::newRow("a line break") << QStringList{"--netz", "0", "--netz-name", "Halle\n2"} << "" << steuer;
    QTest::newRow("a tab") << QStringList{"--netz", "0", "--netz-name", "Halle\t2"} << "" << steuer;
    QTest::newRow("an escape") << QStringList{"--netz", "0", "--netz-name", "\x1b[31mrot"} << "" << steuer;
    QTest::newRow("DEL") << QStringList{"--netz", "0", "--netz-name", "a\x7f"} << "" << steuer;
    QTest::newRow("a C1 control") << QStringList{"--netz", "0", "--netz-name", QString::fromUtf16(u"a\u0085")}
                                  << "" << steuer;
    QTest::newRow("twice") << QStringList{"--netz", "0", "--netz-name", "a", "--netz-name", "b"} << ""
                           << "--netz-name ist nur einmal erlaubt.";
    QTest::newRow("without the view") << QStringList{"--netz-name", "Halle 2"} << ""
                                      << "--netz-name gilt nur zusammen mit --netz.";
}

void TstAufruf::netzName()
{
    QFETCH(QStringList, argumente);
    QFETCH(QString, name);
    QFETCH(QString, fehler);

    argumente.prepend(QStringLiteral("stoppfink"));
    QString meldung;
    const std::optional<Aufruf> aufruf = aufrufLesen(argumente, &meldung);
    QCOMPARE(meldung, fehler);
    QCOMPARE(aufruf.has_value(), fehler.isEmpty());
    if (aufruf)
        QCOMPARE(aufruf->netzName, name);
}

void TstAufruf::netzNameOhneAngabe()
{
    // The machine's own name, as far as the pages show it.
    const QString rechner = QSysInfo::machineHostName();
    QVERIFY(!rechner.isEmpty());
    QString meldung;
    const std::optional<Aufruf> aufruf =
        aufrufLesen({QStringLiteral("stoppfink"), QStringLiteral("--netz"), QStringLiteral("0")}, &meldung);
    QVERIFY2(aufruf, qPrintable(meldung));
    QCOMPARE(aufruf->netzName, rechner.left(kNetzNameLaenge));
}

QTEST_GUILESS_MAIN(TstAufruf)
#include "tst_aufruf.moc"
