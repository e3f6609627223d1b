// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the network view is told at each step of a recorded run: at every
// pause it is what the window shows at that moment (read from its backing
// store), and the whole sequence of states with their JSON is as expected;
// through the real view, its name and the last run's end.

#include "app/start.h"
#include "countdown/tests/bildschirm.h"
#include "netz/ansicht.h"
#include "netz/stand.h"
#include "platform/testhilfe/aufzeichner.h"
#include "settings/einstelldaten.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

using namespace platform;

namespace {

QChar farbe(const QString &wert)
{
    // The JSON's "#rrggbb" back to the letters the screen reading uses.
    const QColor farbe(wert);
    return QLatin1Char(farbBuchstabe(farbe.rgb()));
}

/** A state as the screen reading writes it, "[text] colour lights", plus phase and run, read from its JSON.
 */
QString kurz(const QByteArray &json)
{
    const QJsonObject objekt = QJsonDocument::fromJson(json).object();
    QString lichter;
    for (const QJsonValue licht : objekt.value(QStringLiteral("lichter")).toArray())
        lichter += farbe(licht.toString());
    return QStringLiteral("[%1] %2 %3 %4%5")
        .arg(objekt.value(QStringLiteral("text")).toString(),
             farbe(objekt.value(QStringLiteral("farbe")).toString()), lichter,
             objekt.value(QStringLiteral("phase")).toString(),
             objekt.value(QStringLiteral("lauf")).toBool() ? QStringLiteral(" lauf") : QString());
}

/** GET /zustand of the view on the loopback's @p port, as a client elsewhere reads it. */
QJsonObject zustandHolen(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET /zustand HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray antwort;
    qsizetype kopfEnde = -1;
    qsizetype laenge = -1;
    while (socket.waitForReadyRead(5000)) {
        antwort += socket.readAll();
        if (kopfEnde < 0 && (kopfEnde = antwort.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray &zeile : antwort.left(kopfEnde).split('\n'))
                if (zeile.toLower().startsWith("content-length:"))
                    laenge = zeile.mid(15).trimmed().toLongLong();
        }
        if (kopfEnde >= 0 && laenge >= 0 && antwort.size() >= kopfEnde + 4 + laenge)
            return QJsonDocument::fromJson(antwort.mid(kopfEnde + 4, laenge)).object();
    }
    return {};
}

/** The view's state once it shows @p bedingung (its thread takes each step a moment later). */
template <typename Bedingung> QJsonObject zustandAbwarten(quint16 port, Bedingung bedingung)
{
    QJsonObject zustand;
    QElapsedTimer uhr;
    uhr.start();
    do {
        zustand = zustandHolen(port);
        if (bedingung(zustand))
            break;
        QThread::yieldCurrentThread();
    } while (uhr.elapsed() < 5000);
    return zustand;
}

} // namespace

class TstNetzStand : public QObject
{
    Q_OBJECT
private slots:
    void jederSchritt_data();
    void jederSchritt();
    void ansichtGehtVorDemFenster_data();
    void ansichtGehtVorDemFenster();
    void nameUndEndeImZustand();
};

void TstNetzStand::jederSchritt_data()
{
    QTest::addColumn<int>("vorb");
    QTest::addColumn<int>("vorbSignal");
    QTest::addColumn<int>("arbeit");
    QTest::addColumn<int>("arbeitSignal");
    QTest::addColumn<QStringList>("folge");

    QTest::newRow("2 s, 3 s, yellow from 1") << 2 << 1 << 3 << 1
                                             << QStringList{
                                                    "[] b -y- vorbereitung lauf",
                                                    "[0:02] y -y- vorbereitung lauf",
                                                    "[0:01] y -y- vorbereitung lauf",
                                                    "[Los] g -y- vorbereitung lauf",
                                                    "[Los] g --g arbeit lauf",
                                                    "[0:02] g --g arbeit lauf",
                                                    "[0:01] g --g arbeit lauf",
                                                    // The middle light joins; the count stays green.
                                                    "[0:01] g -yg arbeit lauf",
                                                    "[Halt] r -yg halt lauf",
                                                    "[Halt] r r-- halt",
                                                    "[] r r-- bereit",
                                                };
    QTest::newRow("no preparation, 1 s of work") << 0 << 0 << 1 << 0
                                                 << QStringList{
                                                        "[] b -y- vorbereitung lauf",
                                                        "[Los] g -y- vorbereitung lauf",
                                                        "[Los] g --g arbeit lauf",
                                                        // A threshold of 0 is reached with "Halt" itself.
                                                        "[Los] g -yg arbeit lauf",
                                                        "[Halt] r -yg halt lauf",
                                                        "[Halt] r r-- halt",
                                                        "[] r r-- bereit",
                                                    };
    QTest::newRow("threshold = work: no yellow") << 1 << 1 << 2 << 2
                                                 << QStringList{
                                                        "[] b -y- vorbereitung lauf",
                                                        "[0:01] y -y- vorbereitung lauf",
                                                        "[Los] g -y- vorbereitung lauf",
                                                        "[Los] g --g arbeit lauf",
                                                        "[0:01] g --g arbeit lauf",
                                                        "[Halt] r --g halt lauf",
                                                        "[Halt] r r-- halt",
                                                        "[] r r-- bereit",
                                                    };
}

void TstNetzStand::jederSchritt()
{
    QFETCH(int, vorb);
    QFETCH(int, vorbSignal);
    QFETCH(int, arbeit);
    QFETCH(int, arbeitSignal);
    QFETCH(QStringList, folge);

    Einstellungen = TEinstellDaten();
    StandardWerte();
    Einstellungen.VorbSekunden = static_cast<quint16>(vorb);
    Einstellungen.VorbSignalAb = static_cast<quint16>(vorbSignal);
    Einstellungen.ArbeitSekunden = static_cast<quint16>(arbeit);
    Einstellungen.ArbeitSignalAb = static_cast<quint16>(arbeitSignal);
    Einstellungen.Anzeige = anzeigeMinutenSekunden;
    Einstellungen.Tonsignal = 0;

    TmainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(kurz(netz::alsJson(standDesFensters(form), 0)), QStringLiteral("[] b r-- bereit"));

    QStringList erhalten;
    netz::Stand zuletzt;
    QObject::connect(&form, &TmainForm::gezeigt, &form, [&] {
        zuletzt = standDesFensters(form);
        erhalten << kurz(netz::alsJson(zuletzt, static_cast<std::uint64_t>(erhalten.size())));
    });
    Aufzeichner aufzeichner;
    // During every pause the room sees what was last passed on, and it must
    // be what the window shows then.
    QStringList beiPausen;
    aufzeichner.beiPause = [&](DWORD) {
        const QString gesendet = kurz(netz::alsJson(zuletzt, 0));
        beiPausen << gesendet;
        QCOMPARE(gesendet.section(QLatin1Char(' '), 0, 2), bildschirm(form));
    };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(beiPausen.size(), aufzeichner.pausen());
    QVERIFY(!beiPausen.isEmpty());
    // After the run, once the event loop has painted the lights back to idle.
    QCoreApplication::processEvents();
    QCOMPARE(kurz(netz::alsJson(zuletzt, 0)).section(QLatin1Char(' '), 0, 2), bildschirm(form));
    QVERIFY(form.Timer1->Enabled());
    emit form.Timer1->OnTimer();
    QCOMPARE(erhalten, folge);
    QCOMPARE(kurz(netz::alsJson(zuletzt, 0)).section(QLatin1Char(' '), 0, 2), bildschirm(form));
}

void TstNetzStand::ansichtGehtVorDemFenster_data()
{
    QTest::addColumn<bool>("gestartet");
    QTest::newRow("a view that listened") << true;
    QTest::newRow("a view that never started") << false;
}

void TstNetzStand::ansichtGehtVorDemFenster()
{
    // As in the program: the view is made after the window and destroyed
    // before it. A step the window shows after that must not reach the view
    // (AddressSanitizer sees it when it does).
    QFETCH(bool, gestartet);
    Einstellungen = TEinstellDaten();
    StandardWerte();
    TmainForm form;
    netz::Ort ort;
    ort.adresse = QStringLiteral("127.0.0.1");
    auto ansicht = std::make_unique<netz::NetzAnsicht>(ort);
    QString fehler;
    if (gestartet)
        QVERIFY2(ansicht->starten(&fehler), qPrintable(fehler));
    netzAnsichtAnbinden(form, *ansicht);
    emit form.gezeigt();
    ansicht.reset();
    emit form.gezeigt();
    form.Edit1->setText(QStringLiteral("0:05"));
    emit form.gezeigt();
    QCOMPARE(QString::fromStdString(standDesFensters(form).text), QStringLiteral("0:05"));
}

void TstNetzStand::nameUndEndeImZustand()
{
    // Through the real view: its name from the start, the end of a run from
    // "Halt" on through the emptied display, gone at the next Start.
    Einstellungen = TEinstellDaten();
    StandardWerte();
    Einstellungen.VorbSekunden = 2;
    Einstellungen.ArbeitSekunden = 2;
    Einstellungen.Tonsignal = 0;
    TmainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    netz::Ort ort;
    ort.adresse = QStringLiteral("127.0.0.1");
    netz::NetzAnsicht ansicht(ort);
    QString fehler;
    QVERIFY2(ansicht.starten(&fehler), qPrintable(fehler));
    const QString name = QStringLiteral("Halle „2“ <b>");
    netzAnsichtAnbinden(form, ansicht, name);

    QJsonObject zustand = zustandHolen(ansicht.port());
    QCOMPARE(zustand.value(QStringLiteral("name")).toString(), name);
    QVERIFY(zustand.value(QStringLiteral("ende")).isNull());

    Aufzeichner aufzeichner;
    bool nachHalt = false;
    qint64 vorHalt = 0;
    qint64 beiHalt = 0;
    QJsonObject imZweiten;
    aufzeichner.beiPause = [&](DWORD) {
        if (form.phase() == kern::Laufphase::Arbeit)
            vorHalt = QDateTime::currentMSecsSinceEpoch();
        if (form.phase() == kern::Laufphase::Halt && beiHalt == 0)
            beiHalt = QDateTime::currentMSecsSinceEpoch();
        // The second run: once the view has its first step, the end is gone.
        if (nachHalt && imZweiten.isEmpty())
            imZweiten = zustandAbwarten(ansicht.port(), [](const QJsonObject &z) {
                return z.value(QStringLiteral("phase")).toString() == QLatin1String("vorbereitung");
            });
    };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(vorHalt > 0);
    if (beiHalt == 0)
        beiHalt = QDateTime::currentMSecsSinceEpoch();
    // "Halt" stands.
    zustand = zustandAbwarten(ansicht.port(), [](const QJsonObject &z) {
        return z.value(QStringLiteral("phase")).toString() == QLatin1String("halt");
    });
    QCOMPARE(zustand.value(QStringLiteral("phase")).toString(), QStringLiteral("halt"));
    const QJsonValue ende = zustand.value(QStringLiteral("ende"));
    QVERIFY2(ende.isDouble(), qPrintable(QString::fromUtf8(QJsonDocument(zustand).toJson())));
    QVERIFY(ende.toInteger() >= vorHalt);
    QVERIFY(ende.toInteger() <= beiHalt);
    // The reset timer empties the display: the window is idle, the end stays.
    emit form.Timer1->OnTimer();
    QCOMPARE(form.Edit1->text(), QString());
    zustand = zustandAbwarten(ansicht.port(), [](const QJsonObject &z) {
        return z.value(QStringLiteral("phase")).toString() == QLatin1String("bereit");
    });
    QCOMPARE(zustand.value(QStringLiteral("phase")).toString(), QStringLiteral("bereit"));
    QCOMPARE(zustand.value(QStringLiteral("text")).toString(), QString());
    QCOMPARE(zustand.value(QStringLiteral("lauf")).toBool(), false);
    QCOMPARE(zustand.value(QStringLiteral("ende")), ende);
    QCOMPARE(zustand.value(QStringLiteral("name")).toString(), name);

    nachHalt = true;
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(imZweiten.value(QStringLiteral("phase")).toString(), QStringLiteral("vorbereitung"));
    QVERIFY(imZweiten.value(QStringLiteral("ende")).isNull());
    QCOMPARE(imZweiten.value(QStringLiteral("name")).toString(), name);
    // Its own "Halt" is its end.
    zustand = zustandAbwarten(ansicht.port(), [](const QJsonObject &z) {
        return z.value(QStringLiteral("phase")).toString() == QLatin1String("halt");
    });
    QVERIFY(zustand.value(QStringLiteral("ende")).toInteger() >= ende.toInteger());
}

QTEST_MAIN(TstNetzStand)
#include "tst_netzstand.moc"
