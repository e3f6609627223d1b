// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the file a sound's name means is found: the folder the program was
// started from first, so that a room can bring its own signals, then the
// program's own sounds.

#include <QString>
#include <QStringList>

namespace platform {

/** Where a relative WAV name is looked for after the working directory. */
QStringList klangOrdner();
/** The file a WAV name refers to: the working directory first, then klangOrdner(). */
QString findeKlang(const QString &name);

} // namespace platform
