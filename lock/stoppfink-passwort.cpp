// SPDX-License-Identifier: GPL-3.0-or-later
//
// stoppfink-passwort [DATEI]: sets the password that guards Stoppfink's
// settings and quitting. Asks twice without echo on a terminal, or reads one
// line from standard input otherwise; stores only a salted hash.

#include "passwortdatei.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString zeileLesen(bool verdeckt, const char *aufforderung)
{
    termios alt {};
    const bool terminal = verdeckt && ::tcgetattr(STDIN_FILENO, &alt) == 0;
    if (terminal) {
        std::fputs(aufforderung, stderr);
        std::fflush(stderr);
        termios neu = alt;
        neu.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &neu);
    }
    QByteArray zeile;
    for (int c; (c = std::fgetc(stdin)) != EOF && c != '\n';)
        zeile.append(static_cast<char>(c));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &alt);
        std::fputs("\n", stderr);
    }
    if (zeile.endsWith('\r'))
        zeile.chop(1);
    const QString text = QString::fromUtf8(zeile);
    explicit_bzero(zeile.data(), static_cast<size_t>(zeile.size()));
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication anwendung(argc, argv);
    const QStringList argumente = anwendung.arguments().mid(1);
    if (argumente.size() > 1 || (argumente.size() == 1 && argumente[0].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "Aufruf: stoppfink-passwort [DATEI]\n"
                             "Setzt das Passwort von Stoppfink; ohne DATEI in %s\n",
                     qPrintable(PasswortDatei));
        return 2;
    }
    const QString datei = argumente.isEmpty() ? PasswortDatei : argumente[0];

    const bool terminal = ::isatty(STDIN_FILENO);
    const QString passwort = zeileLesen(terminal, "Neues Passwort: ");
    QString fehler = PasswortFehler(passwort);
    if (fehler.isEmpty() && terminal && zeileLesen(true, "Noch einmal: ") != passwort)
        fehler = QStringLiteral("Die beiden Eingaben stimmen nicht überein.");
    if (fehler.isEmpty())
        fehler = PasswortSetzen(passwort, datei);
    if (!fehler.isEmpty()) {
        std::fprintf(stderr, "stoppfink-passwort: %s\n", qPrintable(fehler));
        return 1;
    }
    std::fprintf(stderr, "Das Passwort ist gesetzt (%s).\n", qPrintable(datei));
    return 0;
}
