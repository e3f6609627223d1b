// SPDX-License-Identifier: GPL-3.0-or-later
//
// The screen stays awake during a run: on a session bus of the test's own, a
// stand-in for the screen saver service records the calls, and their times are
// compared with the run's first count and its "Halt".

#include "countdown/hauptfenster.h"
#include "platform/testhilfe/aufzeichner.h"
#include "settings/einstelldaten.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

namespace {

/** Milliseconds of the monotonic clock, the same in every process. */
static qint64 jetztMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

/** Records pauses and sounds with their times; the screen saver calls go to the real service. */
class Zeitschreiber : public Aufzeichner
{
public:
    QList<qint64> zeiten; // parallel to aufrufe

    void Sleep(platform::DWORD ms) override
    {
        Aufzeichner::Sleep(ms);
        zeiten << jetztMs();
    }
    void sndPlaySoundA(const QByteArray &name, platform::UINT flags) override
    {
        Aufzeichner::sndPlaySoundA(name, flags);
        zeiten << jetztMs();
    }
    void wachHalten(bool wach) override { platform::echteDienste().wachHalten(wach); }
};

} // namespace

class TstWach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void laufHaeltDenBildschirmWach();
    void ohneDienstLaeuftDerLaufWeiter();

private:
    QTemporaryDir m_ordner;
    QProcess m_bus;
    QProcess m_schoner;
    QString m_log;
};

void TstWach::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    m_bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    QVERIFY2(m_bus.waitForStarted(), qPrintable(m_bus.errorString()));
    QVERIFY(m_bus.waitForReadyRead(10000));
    const QByteArray adresse = m_bus.readLine().trimmed();
    QVERIFY(!adresse.isEmpty());
    // Before anything in this process touches the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", adresse);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TstWach::cleanupTestCase()
{
    m_schoner.kill();
    m_schoner.waitForFinished();
    m_bus.kill();
    m_bus.waitForFinished();
}

void TstWach::laufHaeltDenBildschirmWach()
{
    m_log = m_ordner.filePath(QStringLiteral("schoner.log"));
    m_schoner.start(QStringLiteral(STOPPFINK_ATTRAPPE), {m_log});
    QVERIFY(m_schoner.waitForStarted());
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.ScreenSaver")));

    StandardWerte();
    Einstellungen.VorbSekunden = 2;
    Einstellungen.ArbeitSekunden = 2;
    TmainForm form;
    form.show();
    Zeitschreiber schreiber;
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(schreiber.aufrufe.last(), QStringLiteral("Wav signal3.wav 1")); // "Halt"

    QFile log(m_log);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(zeilen.size(), 2);
    const QStringList an = zeilen[0].split(QLatin1Char(' '));
    const QStringList aus = zeilen[1].split(QLatin1Char(' '));
    QCOMPARE(an.value(1), QStringLiteral("Inhibit"));
    QCOMPARE(an.value(2), QStringLiteral("Stoppfink"));
    QCOMPARE(aus.value(1), QStringLiteral("UnInhibit"));
    QCOMPARE(aus.value(2), an.last()); // the cookie it was given
    // Before the first count's pause, after "Halt".
    QVERIFY(an[0].toLongLong() <= schreiber.zeiten.first());
    QVERIFY(aus[0].toLongLong() >= schreiber.zeiten.last());
}

void TstWach::ohneDienstLaeuftDerLaufWeiter()
{
    m_schoner.kill();
    m_schoner.waitForFinished();
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.ScreenSaver")));
    StandardWerte();
    Einstellungen.VorbSekunden = 1;
    Einstellungen.ArbeitSekunden = 1;
    TmainForm form;
    form.show();
    Zeitschreiber schreiber;
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(schreiber.pausen(), 2);
    QCOMPARE(form.Edit1->text(), QStringLiteral("Halt"));
}

QTEST_MAIN(TstWach)
#include "tst_wach.moc"
