// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/passwortdatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <crypt.h>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

QString PasswortDatei = QStringLiteral(STOPPFINK_PASSWORT_DATEI);

namespace {

constexpr qsizetype kHoechstens = 1024;
static_assert(kPasswortHoechstens == CRYPT_MAX_PASSPHRASE_SIZE - 1, "crypt's limit includes the final NUL");

/** Overwrites a buffer in a way the compiler may not drop. */
void wischen(void *daten, std::size_t groesse)
{
    explicit_bzero(daten, groesse);
}

struct Gewischt
{
    QByteArray &bytes;
    ~Gewischt() { wischen(bytes.data(), static_cast<std::size_t>(bytes.size())); }
};

bool gleichInKonstanterZeit(const char *a, const char *b)
{
    const std::size_t la = std::strlen(a);
    const std::size_t lb = std::strlen(b);
    const std::size_t n = la > lb ? la : lb;
    unsigned char unterschied = la == lb ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i)
        unterschied |= static_cast<unsigned char>((i < la ? a[i] : 0) ^ (i < lb ? b[i] : 0));
    return unterschied == 0;
}

/** The stored hash, or empty when the file holds none. */
QByteArray gespeicherterHash(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray hash = f.read(kHoechstens).trimmed();
    // A hash is one line of crypt's alphabet behind a "$" prefix.
    if (!hash.startsWith('$') || hash.contains('\n') || hash.contains(':'))
        return QByteArray();
    return hash;
}

bool fsyncOrdner(const QString &ordner)
{
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

Pruefung PasswortPruefen(const QString &eingabe, const QString &datei)
{
    const QByteArray hash = gespeicherterHash(datei);
    if (hash.isEmpty())
        return Pruefung::NichtEingerichtet;
    QByteArray klartext = eingabe.toUtf8();
    const Gewischt klartextWischen{klartext};
    // crypt_r answers a phrase it does not take with the same '*' result as an
    // unusable setting, and would read a NUL as the end. No password that can
    // be set is like that, so such an entry is wrong; the setting is still
    // hashed, with an empty phrase, so a broken one is reported all the same.
    const bool unmoeglich = klartext.size() > kPasswortHoechstens || klartext.contains('\0');
    auto daten = std::make_unique<crypt_data>();
    std::memset(daten.get(), 0, sizeof(crypt_data));
    const char *ergebnis = crypt_r(unmoeglich ? "" : klartext.constData(), hash.constData(), daten.get());
    // crypt_r reports an unusable setting with a result that starts with '*'.
    Pruefung pruefung = Pruefung::NichtEingerichtet;
    if (ergebnis && ergebnis[0] != '*')
        pruefung = !unmoeglich && gleichInKonstanterZeit(ergebnis, hash.constData()) ? Pruefung::Richtig
                                                                                     : Pruefung::Falsch;
    wischen(daten.get(), sizeof(crypt_data));
    return pruefung;
}

QByteArray PasswortHash(const QString &passwort)
{
    char salz[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salz, sizeof salz))
        return QByteArray();
    QByteArray klartext = passwort.toUtf8();
    const Gewischt klartextWischen{klartext};
    auto daten = std::make_unique<crypt_data>();
    std::memset(daten.get(), 0, sizeof(crypt_data));
    const char *ergebnis = crypt_r(klartext.constData(), salz, daten.get());
    QByteArray hash = ergebnis && ergebnis[0] == '$' ? QByteArray(ergebnis) : QByteArray();
    wischen(daten.get(), sizeof(crypt_data));
    return hash;
}

QString PasswortFehler(const QString &passwort)
{
    if (passwort.isEmpty())
        return QStringLiteral("Das Passwort darf nicht leer sein.");
    if (passwort != passwort.toLower())
        return QStringLiteral("Das Passwort darf keine Großbuchstaben enthalten: Das Eingabefeld macht aus "
                              "jedem Großbuchstaben einen kleinen, es könnte nie passen.");
    if (passwort.contains(QLatin1Char('\n')) || passwort.contains(QLatin1Char('\r')))
        return QStringLiteral("Das Passwort darf keinen Zeilenumbruch enthalten.");
    if (passwort.contains(QChar(0)))
        return QStringLiteral(
            "Das Passwort darf kein Nullzeichen (NUL) enthalten: Es ließe sich nie eingeben.");
    if (passwort.toUtf8().size() > kPasswortHoechstens)
        return QStringLiteral("Das Passwort darf höchstens %1 Bytes lang sein.").arg(kPasswortHoechstens);
    return QString();
}

QString PasswortSetzen(const QString &passwort, const QString &datei)
{
    const QString fehler = PasswortFehler(passwort);
    if (!fehler.isEmpty())
        return fehler;
    const QByteArray hash = PasswortHash(passwort);
    if (hash.isEmpty())
        return QStringLiteral("Der Hash des Passworts konnte nicht gebildet werden.");

    const QFileInfo ziel(datei);
    const QString ordner = ziel.absolutePath();
    if (!QDir().mkpath(ordner))
        return QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(ordner);
    // Written beside the target and renamed over it: the setting is never half written.
    QByteArray vorlage = QFile::encodeName(ordner + QStringLiteral("/.passwort-XXXXXX"));
    const int fd = ::mkostemp(vorlage.data(), O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("In %1 kann nicht geschrieben werden: %2")
            .arg(ordner, QString::fromLocal8Bit(strerror(errno)));
    const QByteArray zeile = hash + '\n';
    bool ok = ::fchmod(fd, 0644) == 0;
    for (qsizetype geschrieben = 0; ok && geschrieben < zeile.size();) {
        const ssize_t n =
            ::write(fd, zeile.constData() + geschrieben, static_cast<size_t>(zeile.size() - geschrieben));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        geschrieben += n > 0 ? n : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(vorlage.constData(), QFile::encodeName(ziel.absoluteFilePath()).constData()) == 0;
    if (!ok) {
        const QString grund = QString::fromLocal8Bit(strerror(errno));
        ::unlink(vorlage.constData());
        return QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(ziel.absoluteFilePath(), grund);
    }
    fsyncOrdner(ordner);
    return QString();
}
