// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/passwortdatei.h"

#include "kern/passwort.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

QString PasswortDatei = QStringLiteral(STOPPFINK_PASSWORT_DATEI);
const char kPasswortGruppe[] = STOPPFINK_PASSWORT_GRUPPE;
PasswortPrueferOrt PasswortPruefer{QStringLiteral(STOPPFINK_PRUEFER),
                                   QStringLiteral(STOPPFINK_PASSWORT_DATEI)};

namespace {

/** How long the helper may take: a check costs a fraction of a second, and a wrong one a little more. */
constexpr int kPrueferFrist = 20000;

struct Gewischt
{
    QByteArray &bytes;
    ~Gewischt() { wischen(bytes.data(), static_cast<std::size_t>(bytes.size())); }
};

QString fehlerText(int fehler)
{
    return QString::fromLocal8Bit(strerror(fehler));
}

/** Why @p datei cannot be read: the error @p fehler, or 0 for a file that is no regular file. */
QString grundZu(const QString &datei, int fehler)
{
    if (fehler == 0)
        return QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(datei);
    return QStringLiteral("%1 lässt sich nicht lesen (%2).").arg(datei, fehlerText(fehler));
}

/** The message for a check without an answer, with the command that mends it. */
QString meldungZu(Pruefung zustand, const QString &grund, const QString &datei)
{
    const QString befehl = QStringLiteral("\r\rDer Befehl stoppfink-passwort richtet es %1 (als root):"
                                          "\rstoppfink-passwort %2");
    switch (zustand) {
    case Pruefung::NichtLesbar:
        return QStringLiteral("Das Passwort kann nicht geprüft werden: ") + grund +
               befehl.arg(QStringLiteral("neu ein"), datei);
    case Pruefung::NichtVerstanden:
        return QStringLiteral("Das Passwort kann nicht geprüft werden: Stoppfink versteht den Inhalt von %1 "
                              "nicht. Dort gehört genau ein Passwort-Hash hin, wie ihn stoppfink-passwort "
                              "schreibt.")
                   .arg(datei) +
               befehl.arg(QStringLiteral("neu ein"), datei);
    default:
        return QStringLiteral("Es ist kein Passwort eingerichtet.") +
               befehl.arg(QStringLiteral("ein"), datei);
    }
}

struct Antwort
{
    Pruefung pruefung;
    QString grund; ///< for NichtLesbar: why
};

void schliessen(std::initializer_list<int> fds)
{
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

/**
 * Asks the helper, which may read the installation's setting where the user
 * may not, about @p klartext. It gets the entry on a socket, never on its
 * command line or in its environment (it gets none), and answers by its exit
 * status. @p grund says why the program could not read the setting itself.
 */
Antwort prueferFragen(const QByteArray &klartext, const QString &grund)
{
    const QString pruefer = PasswortPruefer.programm;
    const auto ohneAntwort = [&](const QString &warum) {
        return Antwort{Pruefung::NichtLesbar, grund.chopped(1) + QStringLiteral(", und ") + warum};
    };
    // A socket, not a pipe: a helper that ends before it has read all cannot
    // end the program with SIGPIPE (MSG_NOSIGNAL). Its standard output tells
    // its end, when it closes.
    int kanal[2] = {-1, -1};
    int ende[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, kanal) != 0 || ::pipe2(ende, O_CLOEXEC) != 0) {
        const int fehler = errno;
        schliessen({kanal[0], kanal[1], ende[0], ende[1]});
        return ohneAntwort(
            QStringLiteral("%1 lässt sich nicht fragen (%2).").arg(pruefer, fehlerText(fehler)));
    }
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, kanal[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&aktionen, ende[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&aktionen, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attribute;
    posix_spawnattr_init(&attribute);
    sigset_t signale;
    sigemptyset(&signale);
    posix_spawnattr_setsigmask(&attribute, &signale);
    sigfillset(&signale);
    posix_spawnattr_setsigdefault(&attribute, &signale);
    posix_spawnattr_setflags(&attribute, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray programm = QFile::encodeName(pruefer);
    char *argumente[] = {const_cast<char *>("stoppfink-pruefen"), nullptr};
    char *umgebung[] = {nullptr};
    pid_t pid = -1;
    const int gestartet =
        ::posix_spawn(&pid, programm.constData(), &aktionen, &attribute, argumente, umgebung);
    posix_spawn_file_actions_destroy(&aktionen);
    posix_spawnattr_destroy(&attribute);
    schliessen({kanal[1], ende[1]});
    if (gestartet != 0) {
        schliessen({kanal[0], ende[0]});
        return ohneAntwort(
            QStringLiteral("%1 lässt sich nicht starten (%2).").arg(pruefer, fehlerText(gestartet)));
    }
    // At most one byte more than a password may have, which tells an entry that is too long.
    const std::size_t laenge =
        std::min<std::size_t>(static_cast<std::size_t>(klartext.size()), kPasswortHoechstens + 1);
    for (std::size_t gesendet = 0; gesendet < laenge;) {
        const ssize_t n = ::send(kanal[0], klartext.constData() + gesendet, laenge - gesendet, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // it has ended or will: its status tells
        gesendet += static_cast<std::size_t>(n);
    }
    ::shutdown(kanal[0], SHUT_WR);
    // Waits for its end, within a bound: a helper that hangs must not hang the program.
    QDeadlineTimer frist(kPrueferFrist);
    bool beendet = false;
    while (!beendet && !frist.hasExpired()) {
        pollfd warten{ende[0], POLLIN, 0};
        const int bereit = ::poll(&warten, 1, static_cast<int>(frist.remainingTime()));
        if (bereit < 0 && errno == EINTR)
            continue;
        if (bereit <= 0)
            break;
        char muell[64];
        const ssize_t n = ::read(ende[0], muell, sizeof muell);
        beendet = n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
    }
    schliessen({kanal[0], ende[0]});
    if (!beendet)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!beendet)
        return ohneAntwort(QStringLiteral("%1 gibt keine Antwort.").arg(pruefer));
    switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case pruefer::kRichtig:
        return {Pruefung::Richtig, {}};
    case pruefer::kFalsch:
        return {Pruefung::Falsch, {}};
    case pruefer::kNichtEingerichtet:
        return {Pruefung::NichtEingerichtet, {}};
    case pruefer::kNichtVerstanden:
        return {Pruefung::NichtVerstanden, {}};
    case pruefer::kKeineDatei:
        return {Pruefung::NichtLesbar, grundZu(PasswortPruefer.datei, 0)};
    case pruefer::kNichtLesbar:
        return ohneAntwort(QStringLiteral("auch %1 kann es nicht lesen.").arg(pruefer));
    default:
        return ohneAntwort(QStringLiteral("%1 gibt keine Antwort.").arg(pruefer));
    }
}

/** Where a new setting is written: a folder, opened, and the name in it; or why not. */
struct Ablage
{
    QString ordner;
    QByteArray name;
    QString fehler;
};

QString nichtsGeaendert(const QString &grund)
{
    return grund + QStringLiteral(" Es wurde nichts geändert.");
}

/**
 * The file a new setting replaces for @p datei. A symbolic link stays: an
 * administrator's link to a shared setting, say, whose target is to change,
 * not the link. So the end of its chain is the file replaced, in its own
 * folder, and it must be a regular file that is there.
 */
Ablage ablageFinden(const QString &datei)
{
    QString pfad = QFileInfo(datei).absoluteFilePath();
    const QByteArray roh = QFile::encodeName(pfad);
    struct stat info
    {
    };
    if (::lstat(roh.constData(), &info) != 0) {
        if (errno != ENOENT)
            return {{},
                    {},
                    nichtsGeaendert(
                        QStringLiteral("%1 lässt sich nicht prüfen (%2).").arg(pfad, fehlerText(errno)))};
        const QString ordner = QFileInfo(pfad).absolutePath();
        if (!QDir().mkpath(ordner))
            return {{}, {}, QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(ordner)};
        return {ordner, QFile::encodeName(QFileInfo(pfad).fileName()), {}};
    }
    if (S_ISLNK(info.st_mode)) {
        char *echt = ::realpath(roh.constData(), nullptr);
        if (!echt) {
            const int fehler = errno;
            if (fehler == ENOENT)
                return {
                    {},
                    {},
                    nichtsGeaendert(QStringLiteral("%1 ist ein symbolischer Verweis, der ins Leere führt: "
                                                   "Das Ziel gibt es nicht.")
                                        .arg(pfad))};
            if (fehler == ELOOP)
                return {
                    {},
                    {},
                    nichtsGeaendert(
                        QStringLiteral("%1 ist ein symbolischer Verweis, der im Kreis führt.").arg(pfad))};
            return {
                {},
                {},
                nichtsGeaendert(QStringLiteral("Der symbolische Verweis %1 lässt sich nicht auflösen (%2).")
                                    .arg(pfad, fehlerText(fehler)))};
        }
        const QString ziel = QFile::decodeName(echt);
        std::free(echt);
        if (::stat(QFile::encodeName(ziel).constData(), &info) != 0)
            return {{},
                    {},
                    nichtsGeaendert(
                        QStringLiteral("%1 lässt sich nicht prüfen (%2).").arg(ziel, fehlerText(errno)))};
        if (!S_ISREG(info.st_mode))
            return {{},
                    {},
                    nichtsGeaendert(QStringLiteral("%1 verweist auf %2, und das ist keine gewöhnliche Datei.")
                                        .arg(pfad, ziel))};
        pfad = ziel;
    } else if (!S_ISREG(info.st_mode)) {
        return {{}, {}, nichtsGeaendert(QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(pfad))};
    }
    const QFileInfo ort(pfad);
    return {ort.absolutePath(), QFile::encodeName(ort.fileName()), {}};
}

/** Writes all of @p daten to @p fd. */
bool ganzSchreiben(int fd, const QByteArray &daten)
{
    for (qsizetype geschrieben = 0; geschrieben < daten.size();) {
        const ssize_t n =
            ::write(fd, daten.constData() + geschrieben, static_cast<size_t>(daten.size() - geschrieben));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        geschrieben += n;
    }
    return true;
}

/** A new file of its own in the folder @p ordnerFd, named from @p vorsilbe; -1 on failure. */
int neueDatei(int ordnerFd, const QByteArray &vorsilbe, QByteArray &name)
{
    static const char zeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int versuch = 0; versuch < 100; ++versuch) {
        name = vorsilbe;
        for (int i = 0; i < 12; ++i)
            name.append(zeichen[QRandomGenerator::system()->bounded(int(sizeof zeichen - 1))]);
        const int fd =
            ::openat(ordnerFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

Pruefung passwortPruefen(const QString &eingabe, const QString &datei, QString *meldung)
{
    const QByteArray name = QFile::encodeName(datei);
    const Einstellung einstellung = einstellungLesen(name.constData());
    QByteArray klartext = eingabe.toUtf8();
    const Gewischt klartextWischen{klartext};
    Antwort antwort{einstellung.zustand, {}};
    if (!einstellung.hash.empty()) {
        antwort.pruefung =
            hashPruefen(klartext.constData(), static_cast<std::size_t>(klartext.size()), einstellung.hash);
    } else if (einstellung.zustand == Pruefung::NichtLesbar) {
        antwort.grund = grundZu(datei, einstellung.fehler);
        // The installation's setting is kept from other accounts: a user's
        // program asks the helper, which may read it.
        const bool verwehrt = einstellung.fehler == EACCES || einstellung.fehler == EPERM;
        if (verwehrt && QFileInfo(datei).absoluteFilePath() == PasswortPruefer.datei)
            antwort = prueferFragen(klartext, antwort.grund);
    }
    if (meldung && antwort.pruefung != Pruefung::Richtig && antwort.pruefung != Pruefung::Falsch)
        *meldung = meldungZu(antwort.pruefung, antwort.grund, datei);
    return antwort.pruefung;
}

QByteArray passwortHash(const QString &passwort, unsigned long kosten)
{
    QByteArray klartext = passwort.toUtf8();
    const Gewischt klartextWischen{klartext};
    CryptHashSystem system;
    return QByteArray::fromStdString(kern::passwortHashBilden(
        system, klartext.constData(), static_cast<std::size_t>(klartext.size()), kosten));
}

QString passwortFehler(const QString &passwort)
{
    const QStringView text(passwort);
    return QString::fromStdString(
        kern::mangelText(kern::passwortMangel(std::u16string_view(text.utf16(), std::size_t(text.size())))));
}

QString passwortSetzen(const QString &passwort, const QString &datei, unsigned long kosten, QString *hinweis)
{
    const QString fehler = passwortFehler(passwort);
    if (!fehler.isEmpty())
        return fehler;
    const QByteArray hash = passwortHash(passwort, kosten);
    if (hash.isEmpty())
        return QStringLiteral("Der Hash des Passworts konnte nicht gebildet werden.");

    const Ablage ablage = ablageFinden(datei);
    if (!ablage.fehler.isEmpty())
        return ablage.fehler;
    const QString ziel = ablage.ordner + QLatin1Char('/') + QFile::decodeName(ablage.name);
    // The folder is held open from here on: whatever its path leads to
    // meanwhile, the new file is made and renamed in this one.
    const int ordnerFd =
        ::open(QFile::encodeName(ablage.ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordnerFd < 0)
        return nichtsGeaendert(QStringLiteral("Der Ordner %1 lässt sich nicht öffnen (%2).")
                                   .arg(ablage.ordner, fehlerText(errno)));
    struct stat info
    {
    };
    if (::fstatat(ordnerFd, ablage.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode)) {
        ::close(ordnerFd);
        return nichtsGeaendert(QStringLiteral("%1 ist keine gewöhnliche Datei mehr.").arg(ziel));
    }
    // Written beside the target and renamed over it: the setting is never half written.
    QByteArray neu;
    const int fd = neueDatei(ordnerFd, QByteArrayLiteral(".passwort-"), neu);
    if (fd < 0) {
        const QString grund = fehlerText(errno);
        ::close(ordnerFd);
        return nichtsGeaendert(
            QStringLiteral("In %1 kann nicht geschrieben werden: %2.").arg(ablage.ordner, grund));
    }
    // Kept from other accounts, which could try passwords against a copy:
    // readable by the helper's group, or by the owner alone.
    const group *gruppe = ::getgrnam(kPasswortGruppe);
    const bool mitGruppe = gruppe && ::fchown(fd, static_cast<uid_t>(-1), gruppe->gr_gid) == 0;
    bool ok = ::fchmod(fd, mitGruppe ? 0640 : 0600) == 0 && ganzSchreiben(fd, hash + '\n');
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(ordnerFd, neu.constData(), ordnerFd, ablage.name.constData()) == 0;
    if (!ok) {
        const QString grund = fehlerText(errno);
        ::unlinkat(ordnerFd, neu.constData(), 0);
        ::close(ordnerFd);
        return nichtsGeaendert(QStringLiteral("%1 konnte nicht geschrieben werden: %2.").arg(ziel, grund));
    }
    ::fsync(ordnerFd);
    ::close(ordnerFd);
    if (hinweis && !mitGruppe && QFileInfo(datei).absoluteFilePath() == PasswortPruefer.datei)
        *hinweis = QStringLiteral("Die Datei ist nur für ihren Eigentümer lesbar: Die Gruppe %1 fehlt, mit "
                                  "der Stoppfink das Passwort für alle anderen Benutzer prüft. Einrichten "
                                  "(als root): groupadd --system %1, dann noch einmal stoppfink-passwort.")
                       .arg(QString::fromUtf8(kPasswortGruppe));
    return QString();
}
