// SPDX-License-Identifier: GPL-3.0-or-later
// The real sound layer against a sound server of the test's own that speaks
// the PulseAudio protocol (PulseAudio, or PipeWire with pipewire-pulse, as
// klangserver.sh finds installed), with a null sink: what plays is read back
// from the server's list of streams.

#include "platform/platform.h"
#include "platform/tests/fifowaechter.h"

#include <QCoreApplication>
#include <QDir>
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
    m_pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (m_pactl.isEmpty())
        QSKIP("pactl (pulseaudio-utils) is not installed");
    QVERIFY(m_ordner.isValid());
    m_server.setProgram(QStringLiteral(STOPPFINK_KLANGSERVER));
    // It watches this process too, so a test that is killed leaves no server behind.
    m_server.setArguments(
        {m_ordner.filePath(QStringLiteral("server")), QString::number(QCoreApplication::applicationPid())});
    m_server.start();
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    // Its one line, "SERVER ADDRESS", once the server answers.
    QElapsedTimer uhr;
    uhr.start();
    while (!m_server.canReadLine() && m_server.state() == QProcess::Running && uhr.elapsed() < 60000)
        m_server.waitForReadyRead(1000);
    const QString zeile = QString::fromLocal8Bit(m_server.readLine()).trimmed();
    const QStringList teile = zeile.split(QLatin1Char(' '));
    if (teile.size() != 2 || !teile.at(1).startsWith(QLatin1String("unix:"))) {
        // "skip: ..." and exit code 77 where no server is installed; the line may come before the end.
        m_server.waitForFinished(10000);
        if (m_server.state() == QProcess::NotRunning && m_server.exitStatus() == QProcess::NormalExit &&
            m_server.exitCode() == 77)
            QSKIP(qPrintable(zeile));
        QFAIL(qPrintable(QStringLiteral("the sound server did not start: ") + zeile +
                         QString::fromLocal8Bit(m_server.readAllStandardError())));
    }
    qInfo("sound server: %s", qPrintable(teile.at(0)));
    // A bell of three seconds, found first in the sound theme: the theme's own
    // lasts a tenth of a second, and PipeWire drops a stream as soon as it is
    // played, often before pactl has seen it.
    QVERIFY(QDir(m_ordner.path()).mkpath(QStringLiteral("daten/sounds/freedesktop/stereo")));
    QVERIFY(!wavAnlegen(QStringLiteral("daten/sounds/freedesktop/stereo/bell.wav"), 3).isEmpty());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_ordner.filePath(QStringLiteral("daten"))));
    // Before the first sound, so the sound layer and pactl both find this server.
    qputenv("PULSE_SERVER", QFile::encodeName(teile.at(1)));
    QTRY_VERIFY2_WITH_TIMEOUT(!stroeme().isNull(),
                              qPrintable(QString::fromLocal8Bit(m_server.readAllStandardError())), 10000);
}

void TstKlangServer::cleanupTestCase()
{
    // SIGTERM, so that the script ends its server before it ends itself.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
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
    // Not the bell of an earlier test.
    QTRY_VERIFY_WITH_TIMEOUT(!stroeme().contains(QLatin1String("event.id = \"bell\"")), 5000);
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
