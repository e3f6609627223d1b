// SPDX-License-Identifier: GPL-3.0-or-later
//
// stoppfink-passwort [DATEI]: sets the password that guards Stoppfink's
// settings and quitting. Asks twice without echo on a terminal, and again
// after a refused or mismatched entry; reads one line from standard input
// otherwise. Stores only a salted hash.

#include "lock/passwortdatei.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <csignal>
#include <cstdio>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

/** How often a person at the terminal may try before the command gives up. */
constexpr int kVersuche = 3;

// The terminal's settings while the echo is off, for the signal handler.
termios gespeichert{};
volatile std::sig_atomic_t echoAus = 0;

constexpr int kSignale[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void beiSignal(int signal)
{
    // Not every shell gives the echo back, and a terminal left without it
    // hides everything typed afterwards. Only async-signal-safe calls here.
    if (echoAus) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gespeichert);
        const ssize_t geschrieben = ::write(STDERR_FILENO, "\n", 1);
        static_cast<void>(geschrieben);
    }
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal); // delivered when the handler returns: the command ends as by the signal itself
}

void signaleAbfangen()
{
    for (const int signal : kSignale) {
        struct sigaction alt = {};
        ::sigaction(signal, nullptr, &alt);
        if (alt.sa_handler == SIG_IGN)
            continue; // started to ignore it (nohup, a background job): it stays so
        struct sigaction neu = {};
        neu.sa_handler = beiSignal;
        sigemptyset(&neu.sa_mask);
        for (const int andere : kSignale)
            sigaddset(&neu.sa_mask, andere);
        ::sigaction(signal, &neu, nullptr);
    }
}

struct Zeile
{
    QByteArray bytes;
    bool ende = false; ///< the input ended before a line break
};

/** One line of standard input; on a terminal after @p aufforderung, without echo. */
Zeile zeileLesen(bool terminal, const char *aufforderung)
{
    const bool verdeckt = terminal && ::tcgetattr(STDIN_FILENO, &gespeichert) == 0;
    if (verdeckt) {
        termios neu = gespeichert;
        neu.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &neu);
        echoAus = 1;
    }
    // Asked only once the echo is off, so nothing typed after the question is flushed.
    if (terminal) {
        std::fputs(aufforderung, stderr);
        std::fflush(stderr);
    }
    Zeile zeile;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        zeile.bytes.append(static_cast<char>(c));
    zeile.ende = c == EOF;
    if (verdeckt) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gespeichert);
        echoAus = 0;
    }
    if (terminal)
        std::fputs("\n", stderr);
    if (zeile.bytes.endsWith('\r'))
        zeile.bytes.chop(1);
    return zeile;
}

/** The text of @p bytes in @p passwort; the reason it cannot be the password, or empty. */
QString passwortAus(QByteArray &bytes, QString &passwort)
{
    // Byte for byte what was given, a leading byte order mark included.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    passwort = utf8.decode(bytes);
    explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
    if (utf8.hasError())
        return QStringLiteral("Die Eingabe ist kein gültiger UTF-8-Text. Stoppfink prüft das Passwort "
                              "als UTF-8, so eines ließe sich nie eingeben.");
    return passwortFehler(passwort);
}

/**
 * Reads the password, twice on a terminal. @return why it cannot be set,
 * empty when @p passwort holds it; @p ende tells that the input has ended.
 */
QString abfragen(bool terminal, QString &passwort, bool &ende)
{
    Zeile erste = zeileLesen(terminal, "Neues Passwort: ");
    ende = erste.ende && terminal;
    QString fehler = passwortAus(erste.bytes, passwort);
    if (!fehler.isEmpty() || !terminal)
        return fehler;
    Zeile zweite = zeileLesen(true, "Noch einmal: ");
    ende = zweite.ende;
    QString wiederholt;
    passwortAus(zweite.bytes, wiederholt);
    if (wiederholt != passwort)
        return QStringLiteral("Die beiden Eingaben stimmen nicht überein.");
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication anwendung(argc, argv);
    const QStringList argumente = anwendung.arguments().mid(1);
    if (argumente.size() > 1 || (argumente.size() == 1 && argumente[0].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr,
                     "Aufruf: stoppfink-passwort [DATEI]\n"
                     "Setzt das Passwort von Stoppfink; ohne DATEI in %s\n",
                     qPrintable(PasswortDatei));
        return 2;
    }
    const QString datei = argumente.isEmpty() ? PasswortDatei : argumente[0];

    const bool terminal = ::isatty(STDIN_FILENO);
    if (terminal)
        signaleAbfangen();
    QString passwort;
    for (int versuch = 1;; ++versuch) {
        bool ende = false;
        const QString fehler = abfragen(terminal, passwort, ende);
        if (fehler.isEmpty())
            break;
        std::fprintf(stderr, "stoppfink-passwort: %s\n", qPrintable(fehler));
        if (!terminal || ende || versuch == kVersuche)
            return 1;
        std::fputs("Bitte noch einmal.\n", stderr);
    }
    QString hinweis;
    const QString fehler = passwortSetzen(passwort, datei, kHashStandardkosten, &hinweis);
    if (!fehler.isEmpty()) {
        std::fprintf(stderr, "stoppfink-passwort: %s\n", qPrintable(fehler));
        return 1;
    }
    if (!hinweis.isEmpty())
        std::fprintf(stderr, "stoppfink-passwort: %s\n", qPrintable(hinweis));
    std::fprintf(stderr, "Das Passwort ist gesetzt (%s).\n", qPrintable(datei));
    return 0;
}
