// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dienste/datei.h"

#include <QList>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

/** The letters of a temporary's random tail, and how many there are. */
constexpr char kNebenZeichen[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNebenLaenge = 6;

/** openat() that goes on after a signal. */
int oeffnen(int ordner, const char *name, int flags, mode_t modus = 0666)
{
    int fd;
    do
        fd = ::openat(ordner, name, flags, modus);
    while (fd < 0 && errno == EINTR);
    return fd;
}

/** A descriptor that is closed when it goes. */
class Deskriptor
{
public:
    explicit Deskriptor(int fd) : m_fd(fd) {}
    ~Deskriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Deskriptor(const Deskriptor &) = delete;
    Deskriptor &operator=(const Deskriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

/** splitmix64's last step: every bit of @p x reaches every bit of the result. */
constexpr quint64 mischen(quint64 x)
{
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

/** Whether @p info is a folder of the user's that no one else may write: what is in it is the user's. */
bool nurMeins(const struct stat &info)
{
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

/**
 * The folder in which the user's copies keep their lock, made when missing:
 * "stoppfink" in the runtime folder, without one "stoppfink-UID" in the
 * temporary folder. Used only when it is the user's alone. -1: none.
 */
int sperrOrdner()
{
    const QByteArray laufzeit = qgetenv("XDG_RUNTIME_DIR");
    QByteArray temp = qgetenv("TMPDIR");
    if (!temp.startsWith('/'))
        temp = "/tmp";
    const QByteArray orte[][2] = {{laufzeit, "stoppfink"},
                                  {temp, "stoppfink-" + QByteArray::number(::geteuid())}};
    for (const auto &ort : orte) {
        if (!ort[0].startsWith('/'))
            continue;
        const Deskriptor basis(oeffnen(AT_FDCWD, ort[0].constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (basis.fd() < 0)
            continue;
        ::mkdirat(basis.fd(), ort[1].constData(), 0700);
        const int ordner =
            oeffnen(basis.fd(), ort[1].constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info = {};
        if (ordner >= 0 && ::fstat(ordner, &info) == 0 && S_ISDIR(info.st_mode) && nurMeins(info))
            return ordner;
        if (ordner >= 0)
            ::close(ordner);
    }
    return -1;
}

/**
 * Takes the user's lock of the file that @p info describes, without waiting:
 * an exclusive lock on one byte of the user's own lock file, the byte chosen
 * by the file's device and inode (two files share one only by a chance of
 * 1 in 2^62). The file itself is not locked: anyone who may read it could
 * hold a lock on it and so keep the user from his own settings. Only the
 * user's copies can reach this lock.
 *
 * @return the lock file's descriptor, which holds the lock until it is
 * closed; -1 with @p vergeben when another copy holds it; -1 without when
 * no lock can be had (no folder of the user's alone): then the file is used
 * unlocked rather than not at all.
 */
int halten(const struct stat &info, bool &vergeben)
{
    vergeben = false;
    const Deskriptor ordner(sperrOrdner());
    if (ordner.fd() < 0)
        return -1;
    const int fd =
        oeffnen(ordner.fd(), "sperren", O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat datei = {};
    if (::fstat(fd, &datei) != 0 || !S_ISREG(datei.st_mode) || datei.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    // An open file description's lock: two opens conflict even in one process.
    struct flock sperre = {};
    sperre.l_type = F_WRLCK;
    sperre.l_whence = SEEK_SET;
    sperre.l_start = off_t(mischen(mischen(quint64(info.st_dev)) ^ quint64(info.st_ino)) >> 2);
    sperre.l_len = 1;
    int ergebnis;
    do
        ergebnis = ::fcntl(fd, F_OFD_SETLK, &sperre);
    while (ergebnis != 0 && errno == EINTR);
    if (ergebnis == 0)
        return fd;
    vergeben = errno == EAGAIN || errno == EACCES;
    ::close(fd);
    return -1;
}

/** The folder part of @p pfad ("." for a bare name, "/" at the root) and the name in it. */
QByteArray ordnerVon(const QByteArray &pfad, QByteArray &name)
{
    const qsizetype schnitt = pfad.lastIndexOf('/');
    name = pfad.mid(schnitt + 1);
    return schnitt > 0 ? pfad.left(schnitt) : QByteArray(schnitt == 0 ? "/" : ".");
}

/** The folder of @p pfad, for looking up and opening names in it only. */
int ordnerOeffnen(const QByteArray &pfad, QByteArray &name)
{
    return oeffnen(AT_FDCWD, ordnerVon(pfad, name).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

/**
 * Whether a symlink found in @p ordner whose own details are @p verweis may be
 * followed: the kernel's protected-symlinks rule, applied in every folder.
 */
bool vertraut(const struct stat &verweis, int ordner)
{
    if (verweis.st_uid == ::geteuid())
        return true;
    struct stat info = {};
    return ::fstat(ordner, &info) == 0 && verweis.st_uid == info.st_uid;
}

/**
 * openat() of @p name in @p ordner that follows a symlink there only when it
 * is trusted; any other gives EACCES. A link that takes the name between the
 * look and the open is not followed: a name that was no link is opened with
 * O_NOFOLLOW, and a trusted link is followed by the target the checked link
 * itself holds, read through a descriptor of that very link.
 */
int sicherOeffnen(int ordner, const char *name, int flags)
{
    for (int versuch = 0; versuch < 8; ++versuch) {
        struct stat info = {};
        if (::fstatat(ordner, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return -1;
        if (!S_ISLNK(info.st_mode)) {
            const int fd = oeffnen(ordner, name, flags | O_NOFOLLOW);
            if (fd >= 0 || errno != ELOOP)
                return fd;
            continue; // a link has taken the name since: look again
        }
        const Deskriptor verweis(oeffnen(ordner, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (verweis.fd() < 0) {
            if (errno == ENOENT)
                continue;
            return -1;
        }
        if (::fstat(verweis.fd(), &info) != 0)
            return -1;
        if (!S_ISLNK(info.st_mode))
            continue;
        if (!vertraut(info, ordner)) {
            errno = EACCES;
            return -1;
        }
        char ziel[PATH_MAX];
        const ssize_t laenge = ::readlinkat(verweis.fd(), "", ziel, sizeof ziel);
        if (laenge < 0)
            return -1;
        if (laenge >= ssize_t(sizeof ziel)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        ziel[laenge] = '\0';
        // A relative target counts from the link's folder, as for the kernel.
        return oeffnen(ordner, ziel, flags);
    }
    // The name keeps changing between file and link: someone is playing with it.
    errno = ELOOP;
    return -1;
}

/** A name beside @p name that no one else uses: hidden, with six random letters. */
QByteArray nebenName(const QByteArray &name)
{
    QByteArray neu = '.' + name + '-';
    for (int i = 0; i < kNebenLaenge; ++i)
        neu += kNebenZeichen[QRandomGenerator::system()->bounded(int(sizeof kNebenZeichen) - 1)];
    return neu;
}

/** Removes the temporary @p eintrag in @p ordner: a regular file of the user's that no copy holds. */
void restEntfernen(int ordner, const QByteArray &eintrag)
{
    struct stat vorher = {};
    if (::fstatat(ordner, eintrag.constData(), &vorher, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(vorher.st_mode) || vorher.st_uid != ::geteuid())
        return;
    // A copy still writing it holds its lock until it is done; without a lock
    // to look at, a copy may be writing it.
    bool vergeben = false;
    const Deskriptor halt(halten(vorher, vergeben));
    if (halt.fd() < 0)
        return;
    struct stat jetzt = {};
    if (::fstatat(ordner, eintrag.constData(), &jetzt, AT_SYMLINK_NOFOLLOW) == 0 &&
        jetzt.st_dev == vorher.st_dev && jetzt.st_ino == vorher.st_ino)
        ::unlinkat(ordner, eintrag.constData(), 0);
}

} // namespace

std::function<void(const QByteArray &)> Datei::vorDemBenennen;

Datei::Datei(const QByteArray &pfad, Art art)
{
    QByteArray name;
    const Deskriptor ordner(ordnerOeffnen(pfad, name));
    if (ordner.fd() < 0)
        return;
    // O_NONBLOCK: a FIFO of that name must not hang the program.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (art == Art::Lesen ? O_RDONLY : O_WRONLY);
    m_fd = sicherOeffnen(ordner.fd(), name.constData(), flags);
    if (m_fd < 0)
        return;
    struct stat info = {};
    bool vergeben = false;
    if (::fstat(m_fd, &info) == 0)
        m_halt = halten(info, vergeben);
    if (vergeben) {
        ::close(m_fd);
        m_fd = -1;
    }
}

Datei::~Datei()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_halt >= 0)
        ::close(m_halt);
}

QByteArray Datei::lesen(qsizetype anzahl)
{
    QByteArray daten(anzahl, '\0');
    qsizetype gelesen = 0;
    while (m_fd >= 0 && gelesen < anzahl) {
        const ssize_t n =
            ::pread(m_fd, daten.data() + gelesen, static_cast<size_t>(anzahl - gelesen), gelesen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        gelesen += n;
    }
    daten.truncate(gelesen);
    return daten;
}

bool Datei::schreiben(const QByteArray &daten)
{
    qsizetype geschrieben = 0;
    while (m_fd >= 0 && geschrieben < daten.size()) {
        const ssize_t n = ::pwrite(m_fd, daten.constData() + geschrieben,
                                   static_cast<size_t>(daten.size() - geschrieben), geschrieben);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        geschrieben += n;
    }
    return m_fd >= 0;
}

bool Datei::schliessen()
{
    if (m_fd < 0)
        return false;
    struct stat info = {};
    // Only a regular file can be flushed; a device has nothing to wait for.
    const bool gesichert = ::fstat(m_fd, &info) == 0 && (!S_ISREG(info.st_mode) || ::fsync(m_fd) == 0);
    // close() is not retried after EINTR on Linux: the descriptor is gone either way.
    const bool geschlossen = ::close(m_fd) == 0;
    m_fd = -1;
    // The lock goes only now, once every byte is where it belongs.
    if (m_halt >= 0)
        ::close(m_halt);
    m_halt = -1;
    return gesichert && geschlossen;
}

Datei::Fund Datei::nachsehen(const QByteArray &pfad)
{
    QByteArray name;
    const Deskriptor ordner(ordnerOeffnen(pfad, name));
    if (ordner.fd() < 0)
        return fundBeiFehler(errno);
    struct stat info = {};
    if (::fstatat(ordner.fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return fundBeiFehler(errno);
    if (S_ISLNK(info.st_mode)) {
        // An untrusted link is not looked behind, as the kernel refuses it.
        if (!vertraut(info, ordner.fd()))
            return fundBeiFehler(EACCES);
        if (::fstatat(ordner.fd(), name.constData(), &info, 0) != 0)
            return fundBeiFehler(errno);
    }
    return S_ISDIR(info.st_mode) ? Fund::Nichts : Fund::Datei;
}

Datei::Fund Datei::fundBeiFehler(int fehler)
{
    // A folder that may not be searched, a symlink loop, a name too long: any of them can hide a file.
    return fehler == ENOENT || fehler == ENOTDIR ? Fund::Nichts : Fund::Unklar;
}

Datei::Anlegen Datei::neuAnlegen(const QByteArray &pfad, const QByteArray &daten)
{
    QByteArray name;
    const QByteArray ordnerName = ordnerVon(pfad, name);
    if (name.isEmpty())
        return Anlegen::NichtErzeugt;
    // Everything happens in this one folder, even if its name is moved meanwhile.
    int ordner = oeffnen(AT_FDCWD, ordnerName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may write and search but not list still takes a new
    // file, as it always did; only its flush is out of reach then.
    const bool flushbar = ordner >= 0;
    if (ordner < 0 && errno == EACCES)
        ordner = oeffnen(AT_FDCWD, ordnerName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (ordner < 0)
        return Anlegen::NichtErzeugt;
    const Deskriptor ordnerHalten(ordner);

    // Another copy's resteEntfernen() may take the temporary away once it is
    // unlocked and before it is moved; it is written once more then.
    for (int runde = 0; runde < 4; ++runde) {
        QByteArray neuName;
        int fd = -1;
        int halt = -1;
        for (int versuch = 0; fd < 0 && versuch < 100; ++versuch) {
            neuName = nebenName(name);
            fd = oeffnen(ordner, neuName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY);
            if (fd < 0 && errno != EEXIST)
                return Anlegen::NichtErzeugt;
            // Locked at once, so that no other copy takes it for a leftover.
            // One that has just done so is about to remove it: a new name then.
            struct stat info = {};
            bool vergeben = false;
            if (fd >= 0 && ::fstat(fd, &info) == 0)
                halt = halten(info, vergeben);
            if (vergeben) {
                ::close(fd);
                ::unlinkat(ordner, neuName.constData(), 0);
                fd = -1;
            }
        }
        if (fd < 0)
            return Anlegen::NichtErzeugt;
        auto wegraeumen = qScopeGuard([&] { ::unlinkat(ordner, neuName.constData(), 0); });

        Datei neu(fd, halt);
        const bool geschrieben = neu.schreiben(daten);
        if (!neu.schliessen() || !geschrieben)
            return Anlegen::NichtGeschrieben;

        if (vorDemBenennen)
            vorDemBenennen(pfad);
        // A move, so the name appears with every byte behind it; a file that has appeared
        // under it meanwhile is kept.
        if (::renameat2(ordner, neuName.constData(), ordner, name.constData(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                return Anlegen::Vergeben;
            if (errno == ENOENT)
                continue;
            if (errno != EINVAL && errno != ENOSYS)
                return Anlegen::NichtErzeugt;
            // A file system that cannot move that way: a second name, which never replaces either.
            if (::linkat(ordner, neuName.constData(), ordner, name.constData(), 0) != 0) {
                if (errno == EEXIST)
                    return Anlegen::Vergeben;
                if (errno == ENOENT)
                    continue;
                return Anlegen::NichtErzeugt;
            }
            ::unlinkat(ordner, neuName.constData(), 0);
        }
        wegraeumen.dismiss();

        // The new name is on the disk only once its folder is. Some file systems cannot
        // flush a folder at all (EINVAL); there is nothing to wait for then.
        return !flushbar || ::fsync(ordner) == 0 || errno == EINVAL ? Anlegen::Angelegt
                                                                    : Anlegen::NichtGeschrieben;
    }
    return Anlegen::NichtErzeugt;
}

void Datei::resteEntfernen(const QByteArray &pfad)
{
    QByteArray name;
    const QByteArray ordnerName = ordnerVon(pfad, name);
    if (name.isEmpty())
        return;
    // A folder that may not be listed keeps what it holds.
    const int lesbar = oeffnen(AT_FDCWD, ordnerName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lesbar < 0)
        return;
    DIR *liste = ::fdopendir(lesbar);
    if (!liste) {
        ::close(lesbar);
        return;
    }
    const auto schliessen = qScopeGuard([liste] { ::closedir(liste); });
    // The names first: the folder is not changed while it is read.
    QList<QByteArray> reste;
    while (const dirent *eintrag = ::readdir(liste)) {
        if (istNebenName(QByteArray(eintrag->d_name), name))
            reste.append(QByteArray(eintrag->d_name));
    }
    for (const QByteArray &rest : std::as_const(reste))
        restEntfernen(::dirfd(liste), rest);
}

bool Datei::istNebenName(const QByteArray &eintrag, const QByteArray &name)
{
    const QByteArray anfang = '.' + name + '-';
    if (eintrag.size() != anfang.size() + kNebenLaenge || !eintrag.startsWith(anfang))
        return false;
    return std::all_of(eintrag.cend() - kNebenLaenge, eintrag.cend(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

} // namespace platform
