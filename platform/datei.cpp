// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/datei.h"

#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

/** openat() that goes on after a signal. */
int oeffnen(int ordner, const char *name, int flags)
{
    int fd;
    do
        fd = ::openat(ordner, name, flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

/** A name beside @p name that no one else uses: hidden, with six random letters. */
QByteArray nebenName(const QByteArray &name)
{
    static constexpr char zeichen[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray neu = '.' + name + '-';
    for (int i = 0; i < 6; ++i)
        neu += zeichen[QRandomGenerator::system()->bounded(int(sizeof zeichen) - 1)];
    return neu;
}

} // namespace

Datei::Datei(const QByteArray &pfad, Art art)
{
    // O_NONBLOCK: a FIFO of that name must not hang the program.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (art == Art::Lesen ? O_RDONLY : O_WRONLY);
    m_fd = oeffnen(AT_FDCWD, pfad.constData(), flags);
    if (m_fd < 0)
        return;
    int gesperrt;
    do
        gesperrt = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (gesperrt != 0 && errno == EINTR);
    if (gesperrt != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

Datei::~Datei()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray Datei::lesen(qsizetype anzahl)
{
    QByteArray daten(anzahl, '\0');
    qsizetype gelesen = 0;
    while (m_fd >= 0 && gelesen < anzahl) {
        const ssize_t n = ::pread(m_fd, daten.data() + gelesen, static_cast<size_t>(anzahl - gelesen), gelesen);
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
    struct stat info {};
    // Only a regular file can be flushed; a device has nothing to wait for.
    const bool gesichert = ::fstat(m_fd, &info) == 0 && (!S_ISREG(info.st_mode) || ::fsync(m_fd) == 0);
    // close() is not retried after EINTR on Linux: the descriptor is gone either way.
    const bool geschlossen = ::close(m_fd) == 0;
    m_fd = -1;
    return gesichert && geschlossen;
}

Datei::Fund Datei::nachsehen(const QByteArray &pfad)
{
    struct stat info {};
    if (::stat(pfad.constData(), &info) != 0)
        return fundBeiFehler(errno);
    return S_ISDIR(info.st_mode) ? Fund::Nichts : Fund::Datei;
}

Datei::Fund Datei::fundBeiFehler(int fehler)
{
    // A folder that may not be searched, a symlink loop, a name too long: any of them can hide a file.
    return fehler == ENOENT || fehler == ENOTDIR ? Fund::Nichts : Fund::Unklar;
}

Datei::Anlegen Datei::neuAnlegen(const QByteArray &pfad, const QByteArray &daten)
{
    const qsizetype schnitt = pfad.lastIndexOf('/');
    const QByteArray name = pfad.mid(schnitt + 1);
    const QByteArray ordnerName = schnitt > 0 ? pfad.left(schnitt) : QByteArray(schnitt == 0 ? "/" : ".");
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
    const auto ordnerSchliessen = qScopeGuard([ordner] { ::close(ordner); });

    QByteArray neuName;
    int fd = -1;
    for (int versuch = 0; fd < 0 && versuch < 100; ++versuch) {
        neuName = nebenName(name);
        fd = oeffnen(ordner, neuName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno != EEXIST)
            return Anlegen::NichtErzeugt;
    }
    if (fd < 0)
        return Anlegen::NichtErzeugt;
    auto wegraeumen = qScopeGuard([&] { ::unlinkat(ordner, neuName.constData(), 0); });

    Datei neu(fd);
    const bool geschrieben = neu.schreiben(daten);
    if (!neu.schliessen() || !geschrieben)
        return Anlegen::NichtGeschrieben;

    // A move, so the name appears with every byte behind it; a file that has appeared
    // under it meanwhile is kept.
    if (::renameat2(ordner, neuName.constData(), ordner, name.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return Anlegen::NichtErzeugt;
        // A file system that cannot move that way: a second name, which never replaces either.
        if (::linkat(ordner, neuName.constData(), ordner, name.constData(), 0) != 0)
            return Anlegen::NichtErzeugt;
        ::unlinkat(ordner, neuName.constData(), 0);
    }
    wegraeumen.dismiss();

    // The new name is on the disk only once its folder is. Some file systems cannot
    // flush a folder at all (EINVAL); there is nothing to wait for then.
    return !flushbar || ::fsync(ordner) == 0 || errno == EINVAL ? Anlegen::Angelegt : Anlegen::NichtGeschrieben;
}

} // namespace platform
