// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file opened "without sharing": every open takes an exclusive, non-blocking
// advisory lock, so a file another process holds locked cannot be opened, and
// two programs cannot interleave their writes. The file is closed when the
// object goes; close() reports whether that worked.

#include <QByteArray>
#include <QString>

namespace platform {

class Datei
{
public:
    enum class Art { Lesen, Schreiben, Erzeugen };

    /** Opens @p pfad; Schreiben keeps the contents, Erzeugen makes a new file. Check offen(). */
    Datei(const QString &pfad, Art art);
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

    /** Whether a file (not a directory) exists under @p pfad. */
    static bool existiert(const QString &pfad);

private:
    int m_fd = -1;
};

} // namespace platform
