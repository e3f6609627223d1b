// SPDX-License-Identifier: GPL-3.0-or-later
//
// stoppfink-passwort at a terminal: a pseudo-terminal stands in for the
// person typing, so the echo, the signals of the keyboard and the questions
// asked again are the real ones.

#include "lock/passwortdatei.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

/** The command on the far side of a pseudo-terminal, as the only job of its session. */
class Terminal
{
public:
    Terminal() = default;
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;
    ~Terminal()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }

    bool starten(const QByteArray &datei, const QByteArray &ordner)
    {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
            return false;
        ::tcgetattr(m_slave, &m_anfang);
        const QByteArray befehl = STOPPFINK_PASSWORT_BEFEHL;
        char *argumente[] = {const_cast<char *>(befehl.constData()), const_cast<char *>(datei.constData()),
                             nullptr};
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            // Only async-signal-safe calls until exec.
            ::setsid();
            ::ioctl(m_slave, TIOCSCTTY, 0);
            ::dup2(m_slave, STDIN_FILENO);
            ::dup2(m_slave, STDOUT_FILENO);
            ::dup2(m_slave, STDERR_FILENO);
            ::close(m_master);
            if (m_slave > STDERR_FILENO)
                ::close(m_slave);
            const rlimit keinKern{0, 0}; // Ctrl-\ dumps no core
            ::setrlimit(RLIMIT_CORE, &keinKern);
            if (::chdir(ordner.constData()) != 0)
                ::_exit(126);
            ::execv(argumente[0], argumente);
            ::_exit(127);
        }
        return true;
    }

    /** Waits until the command has written @p text since the last text waited for. */
    bool warteAuf(const QByteArray &text)
    {
        QDeadlineTimer frist(20000);
        while (m_ausgabe.indexOf(text, m_gelesen) < 0) {
            pollfd lesen{m_master, POLLIN, 0};
            if (::poll(&lesen, 1, static_cast<int>(frist.remainingTime())) <= 0)
                return false;
            char puffer[256];
            const ssize_t n = ::read(m_master, puffer, sizeof puffer);
            if (n <= 0)
                return false;
            m_ausgabe.append(puffer, n);
        }
        m_gelesen = m_ausgabe.indexOf(text, m_gelesen) + text.size();
        return true;
    }

    bool tippen(const QByteArray &tasten)
    {
        return ::write(m_master, tasten.constData(), static_cast<size_t>(tasten.size())) == tasten.size();
    }

    void signal(int nummer) { ::kill(m_pid, nummer); }

    /** The command's status from waitpid; -1 if it does not end in time. */
    int ende()
    {
        QDeadlineTimer frist(20000);
        for (;;) {
            int status = 0;
            const pid_t pid = ::waitpid(m_pid, &status, WNOHANG);
            if (pid == m_pid) {
                m_pid = -1;
                // What it wrote last may still wait in the terminal.
                while (lesen(0)) {
                }
                return status;
            }
            if (pid < 0 || frist.hasExpired())
                return -1;
            // Keep reading, so the command never blocks on a full terminal.
            lesen(10);
        }
    }

    /** Reads what the command wrote, waiting up to @p ms for it. @return whether anything came */
    bool lesen(int ms)
    {
        pollfd bereit{m_master, POLLIN, 0};
        if (::poll(&bereit, 1, ms) <= 0)
            return false;
        char puffer[256];
        const ssize_t n = ::read(m_master, puffer, sizeof puffer);
        if (n <= 0)
            return false;
        m_ausgabe.append(puffer, n);
        return true;
    }

    termios jetzt() const
    {
        termios t{};
        ::tcgetattr(m_slave, &t);
        return t;
    }
    const termios &anfang() const { return m_anfang; }
    const QByteArray &ausgabe() const { return m_ausgabe; }

private:
    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = -1;
    termios m_anfang{};
    QByteArray m_ausgabe;
    qsizetype m_gelesen = 0;
};

QByteArray inhalt(const QString &datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
}

} // namespace

class TstTerminal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void echoNachSignal_data();
    void echoNachSignal();
    void nachfragen_data();
    void nachfragen();

private:
    std::unique_ptr<QTemporaryDir> m_ordner;
};

void TstTerminal::init()
{
    m_ordner = std::make_unique<QTemporaryDir>();
    PasswortDatei = m_ordner->filePath(QStringLiteral("passwort"));
    // At yescrypt's cheapest cost: it is only there for the command to keep or replace.
    QCOMPARE(passwortSetzen(QStringLiteral("geheim"), PasswortDatei, 1), QString());
}

void TstTerminal::echoNachSignal_data()
{
    QTest::addColumn<QByteArray>("taste"); // typed on the terminal; empty: sent with kill
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("zweiteFrage"); // at "Noch einmal: " rather than the first question
    QTest::newRow("Ctrl-C") << QByteArray("\x03") << SIGINT << false;
    QTest::newRow("Ctrl-C at the second question") << QByteArray("\x03") << SIGINT << true;
    QTest::newRow("Ctrl-\\") << QByteArray("\x1c") << SIGQUIT << false;
    QTest::newRow("SIGTERM") << QByteArray() << SIGTERM << false;
    QTest::newRow("SIGHUP") << QByteArray() << SIGHUP << true;
}

void TstTerminal::echoNachSignal()
{
    QFETCH(QByteArray, taste);
    QFETCH(int, signal);
    QFETCH(bool, zweiteFrage);

    const QByteArray vorher = inhalt(PasswortDatei);
    Terminal terminal;
    QVERIFY(terminal.starten(QFile::encodeName(PasswortDatei), QFile::encodeName(m_ordner->path())));
    QVERIFY(terminal.anfang().c_lflag & ECHO);
    QVERIFY2(terminal.warteAuf("Neues Passwort: "), terminal.ausgabe().constData());
    if (zweiteFrage) {
        QVERIFY(terminal.tippen("kreide\n"));
        QVERIFY2(terminal.warteAuf("Noch einmal: "), terminal.ausgabe().constData());
    }
    QVERIFY(terminal.tippen("krei")); // half a password typed
    QVERIFY(!(terminal.jetzt().c_lflag & ECHO));
    if (taste.isEmpty())
        terminal.signal(signal);
    else
        QVERIFY(terminal.tippen(taste));

    const int status = terminal.ende();
    QVERIFY(status != -1);
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
    QCOMPARE(WTERMSIG(status), signal); // ended as by the signal itself, for the shell to see
    // The terminal is as it was before: echo on, the rest untouched.
    const termios danach = terminal.jetzt();
    QVERIFY(danach.c_lflag & ECHO);
    QCOMPARE(danach.c_lflag, terminal.anfang().c_lflag);
    QCOMPARE(danach.c_iflag, terminal.anfang().c_iflag);
    QCOMPARE(danach.c_oflag, terminal.anfang().c_oflag);
    QCOMPARE(inhalt(PasswortDatei), vorher);
}

void TstTerminal::nachfragen_data()
{
    // Each step: the question awaited, then the line typed after it.
    QTest::addColumn<QList<QByteArray>>("schritte");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("meldung");
    QTest::addColumn<QString>("passwort"); // the password set; empty: the setting is unchanged

    const QByteArray neu = "Neues Passwort: ";
    const QByteArray nochmal = "Noch einmal: ";
    const QByteArray anders = "stimmen nicht \xc3\xbc"
                              "berein";
    QTest::newRow("the same twice") << QList<QByteArray>{neu, "kreide\n", nochmal, "kreide\n"} << 0
                                    << QByteArray("gesetzt") << "kreide";
    QTest::newRow("a mismatch, then the same twice")
        << QList<QByteArray>{neu, "kreide\n", nochmal, "kreidx\n", neu, "tafel\n", nochmal, "tafel\n"} << 0
        << anders << "tafel";
    QTest::newRow("capitals, then small letters")
        << QList<QByteArray>{neu, "Kreide\n", neu, "kreide\n", nochmal, "kreide\n"} << 0
        << QByteArray("Gro\xc3\x9f"
                      "buchstaben")
        << "kreide";
    QTest::newRow("not UTF-8, then UTF-8")
        << QList<QByteArray>{neu, "kr\xe4ide\n", neu, "kr\xc3\xa4ide\n", nochmal, "kr\xc3\xa4ide\n"} << 0
        << QByteArray("UTF-8") << QStringLiteral("kräide");
    QTest::newRow("a NUL, then none")
        << QList<QByteArray>{neu, QByteArray("krei\0de\n", 8), neu, "kreide\n", nochmal, "kreide\n"} << 0
        << QByteArray("Nullzeichen") << "kreide";
    QTest::newRow("three mismatches")
        << QList<QByteArray>{neu,     "kreide\n", nochmal, "kreidx\n", neu,     "kreide\n",
                             nochmal, "kreidy\n", neu,     "kreide\n", nochmal, "kreidz\n"}
        << 1 << anders << "";
    QTest::newRow("three refusals") << QList<QByteArray>{neu,        "\n", neu,
                                                         "Kreide\n", neu,  QByteArray("\0\n", 2)}
                                    << 1 << QByteArray("Nullzeichen") << "";
}

void TstTerminal::nachfragen()
{
    QFETCH(QList<QByteArray>, schritte);
    QFETCH(int, code);
    QFETCH(QByteArray, meldung);
    QFETCH(QString, passwort);

    const QByteArray vorher = inhalt(PasswortDatei);
    Terminal terminal;
    QVERIFY(terminal.starten(QFile::encodeName(PasswortDatei), QFile::encodeName(m_ordner->path())));
    for (int i = 0; i < schritte.size(); i += 2) {
        QVERIFY2(terminal.warteAuf(schritte[i]), terminal.ausgabe().constData());
        QVERIFY(!(terminal.jetzt().c_lflag & ECHO));
        QVERIFY(terminal.tippen(schritte[i + 1]));
    }
    const int status = terminal.ende();
    QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
    QCOMPARE(WEXITSTATUS(status), code);
    QVERIFY2(terminal.ausgabe().contains(meldung), terminal.ausgabe().constData());
    // Asked no more than the steps above: the output shows each question once per step.
    QCOMPARE(terminal.ausgabe().count("Neues Passwort: "), schritte.count("Neues Passwort: "));
    QVERIFY(!terminal.ausgabe().contains("kreide")); // never echoed
    QVERIFY(terminal.jetzt().c_lflag & ECHO);
    if (passwort.isEmpty()) {
        QCOMPARE(inhalt(PasswortDatei), vorher);
        QCOMPARE(passwortPruefen(QStringLiteral("geheim")), Pruefung::Richtig);
    } else {
        QCOMPARE(passwortPruefen(passwort), Pruefung::Richtig);
    }
}

QTEST_GUILESS_MAIN(TstTerminal)
#include "tst_terminal.moc"
