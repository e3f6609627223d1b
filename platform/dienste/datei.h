// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file opened "without sharing": every open takes an exclusive lock,
// without waiting for it, so that copies of the program run by the same user
// cannot open a file another one holds, nor interleave their writes. The lock
// is the user's alone: it lives in a folder of the user's (the runtime folder,
// or one of the user's in the temporary folder), not on the file, so that
// another user who may read the file cannot take it and keep the user from his
// own settings. Where no such folder can be had, the file is used unlocked.
// schliessen() flushes and closes and reports whether both worked; a file
// still open when the object goes is closed without a report.
//
// Names are the bytes the file system knows, not text: a folder name need not
// be valid UTF-8.
//
// A symlink in the file's place is followed only where the kernel's
// protected-symlinks rule would follow it in a sticky shared folder: when it
// belongs to the user or to the folder's owner. In any folder: one that
// others may write need not be sticky, and a link someone else put there
// must not make the program read or overwrite a file of the user's choosing
// (theirs). Such a link is looked up and opened as the kernel refuses it,
// with EACCES.

#include <QByteArray>

#include <functional>

namespace platform {

class Datei
{
public:
    enum class Art { Lesen, Schreiben };

    /** Opens the existing file @p pfad; Schreiben keeps its contents. Check offen(). */
    Datei(const QByteArray &pfad, Art art);
    ~Datei();
    Datei(const Datei &) = delete;
    Datei &operator=(const Datei &) = delete;

    bool offen() const { return m_fd >= 0; }
    /** Reads up to @p anzahl bytes from the start; fewer at the end of the file or on an error. */
    QByteArray lesen(qsizetype anzahl);
    /** Writes all of @p daten at the start of the file. @return whether every byte was written */
    bool schreiben(const QByteArray &daten);
    /** Flushes to the disk and closes. @return whether both worked */
    bool schliessen();

    /** What is found under a name. */
    enum class Fund {
        Nichts, ///< nothing, or a directory: no file
        Datei,  ///< something that is not a directory
        Unklar  ///< the name could not be looked up, so a file may well be there
    };
    static Fund nachsehen(const QByteArray &pfad);
    /** How a failed lookup counts: only ENOENT and ENOTDIR say that nothing is there. */
    static Fund fundBeiFehler(int fehler);

    enum class Anlegen {
        Angelegt,
        NichtErzeugt,
        NichtGeschrieben,
        Vergeben ///< the name was taken meanwhile (another copy was quicker); nothing written
    };
    /**
     * Creates the file @p pfad holding @p daten, on the disk, whole or not at
     * all: it is written beside under a temporary name and then moved into
     * place. Never replaces anything. NichtGeschrieben: writing or flushing
     * failed. On any failure the temporary is gone again.
     *
     * The temporary is locked while it is written, so resteEntfernen() in
     * another copy leaves it alone; the lock is gone before it takes its
     * name, so a copy that finds the name taken can write into it at once.
     */
    static Anlegen neuAnlegen(const QByteArray &pfad, const QByteArray &daten);

    /**
     * Removes what a neuAnlegen() of @p pfad that never finished left in its
     * folder (killed, or the power gone): only files of the temporary's
     * pattern, only regular files of the user's, and only those no live
     * copy holds locked, so another copy's save under way is left alone
     * (without a lock to look at, nothing is removed).
     * Whatever cannot be looked at stays; nothing is reported.
     */
    static void resteEntfernen(const QByteArray &pfad);

    /** Whether @p eintrag is a name neuAnlegen() of the file @p name writes under first. */
    static bool istNebenName(const QByteArray &eintrag, const QByteArray &name);

    /**
     * For tests only: called by neuAnlegen() when the new file is written and
     * about to take its name, with the full name, to let a second copy be
     * quicker there.
     */
    static std::function<void(const QByteArray &pfad)> vorDemBenennen;

private:
    Datei(int fd, int halt) : m_fd(fd), m_halt(halt) {}

    int m_fd = -1;
    int m_halt = -1; ///< the lock's descriptor, -1 for a file used unlocked
};

} // namespace platform
