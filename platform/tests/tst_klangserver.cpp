// SPDX-License-Identifier: GPL-3.0-or-later
// The real sound layer against a PulseAudio server of the test's own, with a
// null sink: what plays is read back from the server's list of streams.

#include "platform/platform.h"
#include "platform/tests/fifowaechter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <sys/stat.h>

using namespace platform;

class TstKlangServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void neuerKlangStopptDenLaufenden();
    void fifoGibtDieGlocke();

private:
    /** The server's playing streams, as pactl lists them; empty when it cannot be asked. */
    QString stroeme();
    bool spielt(const QString &datei) { return stroeme().contains(QStringLiteral("\"%1\"").arg(datei)); }
    /** A WAV file of a quiet tone, 8 kHz mono. */
    QString wavAnlegen(const QString &name, int sekunden);

    QTemporaryDir m_ordner;
    QProcess m_server;
    QString m_pactl;
};

void TstKlangServer::initTestCase()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    m_pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (pulseaudio.isEmpty() || m_pactl.isEmpty())
        QSKIP("PulseAudio is not installed");
    QVERIFY(m_ordner.isValid());
    const QString socket = m_ordner.filePath(QStringLiteral("server"));
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("HOME"), m_ordner.path());
    umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_ordner.path());
    m_server.setProcessEnvironment(umgebung);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // A server left behind by a test that was killed ends once it has been idle for a while.
    m_server.start(pulseaudio,
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=10"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("-F"), QStringLiteral("/dev/null"),
                    QStringLiteral("--load=module-null-sink sink_name=stille"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    QVERIFY(m_server.waitForStarted());
    // Before the first sound, so the sound layer and pactl both find this server.
    qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + socket));
    QTRY_VERIFY2_WITH_TIMEOUT(!stroeme().isNull(), qPrintable(QString::fromLocal8Bit(m_server.readAll())),
                              10000);
}

void TstKlangServer::cleanupTestCase()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

QString TstKlangServer::stroeme()
{
    QProcess pactl;
    pactl.start(m_pactl, {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(pactl.readAllStandardOutput()) + QLatin1Char('\n');
}

QString TstKlangServer::wavAnlegen(const QString &name, int sekunden)
{
    constexpr quint32 rate = 8000;
    QByteArray daten;
    for (quint32 i = 0; i < rate * quint32(sekunden); ++i) {
        const qint16 wert = qint16(1000 * std::sin(2 * M_PI * 440 * i / rate));
        const qint16 le = qToLittleEndian(wert);
        daten.append(reinterpret_cast<const char *>(&le), 2);
    }
    QByteArray kopf;
    const auto u32 = [&kopf](quint32 w) {
        w = qToLittleEndian(w);
        kopf.append(reinterpret_cast<const char *>(&w), 4);
    };
    const auto u16 = [&kopf](quint16 w) {
        w = qToLittleEndian(w);
        kopf.append(reinterpret_cast<const char *>(&w), 2);
    };
    kopf.append("RIFF");
    u32(36 + quint32(daten.size()));
    kopf.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    kopf.append("data");
    u32(quint32(daten.size()));
    QFile datei(m_ordner.filePath(name));
    if (!datei.open(QIODevice::WriteOnly) || datei.write(kopf + daten) != kopf.size() + daten.size())
        return QString();
    return datei.fileName();
}

void TstKlangServer::neuerKlangStopptDenLaufenden()
{
    const QString lang = wavAnlegen(QStringLiteral("lang.wav"), 30);
    const QString kurz = wavAnlegen(QStringLiteral("kurz.wav"), 5);
    QVERIFY(!lang.isEmpty() && !kurz.isEmpty());
    sndPlaySoundA(QFile::encodeName(lang), SND_ASYNC);
    QTRY_VERIFY_WITH_TIMEOUT(spielt(lang), 5000);
    sndPlaySoundA(QFile::encodeName(kurz), SND_ASYNC);
    // Left alone, the long one would go on for half a minute beside the short one.
    QTRY_VERIFY_WITH_TIMEOUT(spielt(kurz), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!spielt(lang), 2000);
    // The bell stops the short one in its turn.
    MessageBeep(0);
    QTRY_VERIFY_WITH_TIMEOUT(!spielt(kurz), 2000);
}

void TstKlangServer::fifoGibtDieGlocke()
{
    const QString fifo = m_ordner.filePath(QStringLiteral("fifo.wav"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    FifoWaechter waechter(QFile::encodeName(fifo));
    QElapsedTimer uhr;
    uhr.start();
    sndPlaySoundA(QFile::encodeName(fifo), SND_ASYNC);
    const qint64 dauer = uhr.elapsed();
    QVERIFY2(dauer < 1000, qPrintable(QString::number(dauer)));
    QTRY_VERIFY_WITH_TIMEOUT(stroeme().contains(QLatin1String("event.id = \"bell\"")), 5000);
    QVERIFY(!waechter.geoeffnet());
}

QTEST_MAIN(TstKlangServer)
#include "tst_klangserver.moc"
