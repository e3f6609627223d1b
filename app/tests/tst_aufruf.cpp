// SPDX-License-Identifier: GPL-3.0-or-later
//
// The command line as the program reads it once Qt took its own options.

#include "app/aufruf.h"

#include <QTest>

class TstAufruf : public QObject
{
    Q_OBJECT
private slots:
    void lesen_data();
    void lesen();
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

QTEST_GUILESS_MAIN(TstAufruf)
#include "tst_aufruf.moc"
