// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings file stores its names as Windows-1252 bytes; the program's
// text is Unicode. These two are the one place where the two meet.

#include <QByteArray>
#include <QString>

namespace platform {

/** Decodes Windows-1252 bytes. */
QString ausCp1252(const QByteArray &bytes);
/** Encodes into Windows-1252; characters it lacks become '?'. */
QByteArray nachCp1252(const QString &text);

} // namespace platform
