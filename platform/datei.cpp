// SPDX-License-Identifier: GPL-3.0-or-later
#include "datei.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

Datei::Datei(const QString &pfad, Art art)
{
    // O_NONBLOCK: a FIFO of that name must not hang the program.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (art) {
    case Art::Lesen:
        flags |= O_RDONLY;
        break;
    case Art::Schreiben:
        flags |= O_WRONLY;
        break;
    case Art::Erzeugen:
        flags |= O_WRONLY | O_CREAT | O_EXCL;
        break;
    }
    const QByteArray name = QFile::encodeName(pfad);
    do
        m_fd = ::open(name.constData(), flags, 0666);
    while (m_fd < 0 && errno == EINTR);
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

bool Datei::existiert(const QString &pfad)
{
    struct stat info {};
    return ::stat(QFile::encodeName(pfad).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace platform
