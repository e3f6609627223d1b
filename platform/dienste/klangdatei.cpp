// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dienste/klangdatei.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QStringList klangOrdner()
{
    QStringList ordner;
    if (QCoreApplication::instance()) {
        const QString programm = QCoreApplication::applicationDirPath();
        // An installed tree, wherever its prefix is; then a build tree.
        ordner << QDir::cleanPath(programm + QStringLiteral("/" STOPPFINK_KLANG_VON_BIN));
        ordner << QDir::cleanPath(programm + QStringLiteral("/sounds"));
    }
    ordner << QStringLiteral(STOPPFINK_KLANG_ORDNER);
    ordner.removeDuplicates();
    return ordner;
}

QString findeKlang(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QFileInfo direkt(name);
    // Whatever the working directory holds under the name is the file meant, even when it cannot be
    // played (a FIFO, a folder): that gives the bell, not one of the program's own sounds.
    if (direkt.isAbsolute() || direkt.exists())
        return direkt.absoluteFilePath();
    for (const QString &ordner : klangOrdner()) {
        const QFileInfo kandidat(QDir(ordner), name);
        if (kandidat.isFile())
            return kandidat.absoluteFilePath();
    }
    return direkt.absoluteFilePath();
}

} // namespace platform
