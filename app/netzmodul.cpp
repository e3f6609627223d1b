// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/netzmodul.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

QString netzModulPfad()
{
    const QString programm = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (programm.isEmpty())
        return QStringLiteral(STOPPFINK_NETZMODUL_ORDNER "/" STOPPFINK_NETZMODUL_DATEI);
    if (programm == QFileInfo(QStringLiteral(STOPPFINK_BAU_PROGRAMM)).canonicalFilePath())
        return QStringLiteral(STOPPFINK_BAU_NETZMODUL);
    return QDir::cleanPath(QFileInfo(programm).absolutePath() +
                           QStringLiteral("/" STOPPFINK_NETZMODUL_VON_BIN "/" STOPPFINK_NETZMODUL_DATEI));
}

netz::Modul *netzModulLaden(QString *fehler)
{
    static netz::Modul *modul = nullptr;
    if (modul)
        return modul;
    const QString pfad = netzModulPfad();
    const QByteArray datei = QFile::encodeName(pfad);
    // RTLD_NOW: a library it needs that is missing shows now, not halfway through a run.
    void *griff = ::dlopen(datei.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!griff) {
        const QString grund = QString::fromLocal8Bit(::dlerror());
        *fehler =
            QFileInfo::exists(pfad)
                ? QStringLiteral("Ihr Modul %1 lässt sich nicht laden (%2).").arg(pfad, grund)
                : QStringLiteral("Ihr Modul %1 fehlt; ist Stoppfink vollständig installiert?").arg(pfad);
        return nullptr;
    }
    auto *einstieg =
        reinterpret_cast<StoppfinkNetzEinstieg *>(::dlsym(griff, QT_STRINGIFY(STOPPFINK_NETZ_EINSTIEG)));
    if (!einstieg) {
        // A module of another version of the program.
        *fehler = QStringLiteral("Ihr Modul %1 passt nicht zu diesem Programm.").arg(pfad);
        ::dlclose(griff);
        return nullptr;
    }
    modul = einstieg();
    return modul;
}
