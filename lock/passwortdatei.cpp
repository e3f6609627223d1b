// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/passwortdatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <crypt.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

QString PasswortDatei = QStringLiteral(STOPPFINK_PASSWORT_DATEI);

namespace {

constexpr qsizetype kHoechstens = 4096; // a hash, and room for a few comments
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

/** What the setting's file holds, as far as a check needs it. */
struct Einstellung
{
    /** NichtEingerichtet, NichtLesbar or NichtVerstanden where there is no hash. */
    Pruefung zustand = Pruefung::NichtEingerichtet;
    QByteArray hash;
    QString grund; ///< why it cannot be read
};

Einstellung nichtLesbar(const QString &grund)
{
    return {Pruefung::NichtLesbar, QByteArray(), grund};
}

Einstellung nichtLesbar(const QString &datei, int fehler)
{
    return nichtLesbar(QStringLiteral("%1 lässt sich nicht lesen (%2).")
                           .arg(datei, QString::fromLocal8Bit(strerror(fehler))));
}

Einstellung keineDatei(const QString &datei)
{
    return nichtLesbar(QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(datei));
}

/** The hash in a setting's text: its one line that is neither blank nor a comment. */
Einstellung auslegen(const QByteArray &inhalt)
{
    Einstellung einstellung;
    int zeilen = 0;
    for (const QByteArray &roh : inhalt.split('\n')) {
        const QByteArray zeile = roh.trimmed();
        if (zeile.isEmpty() || zeile.startsWith('#'))
            continue;
        ++zeilen;
        einstellung.hash = zeile;
    }
    if (zeilen == 0)
        return einstellung;
    // A hash is one line of crypt's alphabet behind a "$" prefix.
    const QByteArray &hash = einstellung.hash;
    if (zeilen > 1 || !hash.startsWith('$') || hash.contains(':') || hash.contains('\0'))
        return {Pruefung::NichtVerstanden, QByteArray(), QString()};
    return einstellung;
}

Einstellung einstellungLesen(const QString &datei)
{
    const QByteArray name = QFile::encodeName(datei);
    // Only a regular file is a setting. Anything else is not even opened:
    // opening a FIFO or a device can wait for good, or act (a writer waiting
    // at a FIFO goes on). A symbolic link is followed: the setting lies where
    // only root writes, and an administrator may keep it as a link
    // (alternatives, a configuration shared between machines).
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? Einstellung() : nichtLesbar(datei, errno);
    if (!S_ISREG(info.st_mode))
        return keineDatei(datei);
    // The name may lead elsewhere by now: not blocking, and what was opened is checked again.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Einstellung() : nichtLesbar(datei, errno);
    Einstellung einstellung;
    if (::fstat(fd, &info) != 0) {
        einstellung = nichtLesbar(datei, errno);
    } else if (!S_ISREG(info.st_mode)) {
        einstellung = keineDatei(datei);
    } else {
        // One byte more than a setting may have tells one that is too long.
        QByteArray inhalt(kHoechstens + 1, Qt::Uninitialized);
        qsizetype gelesen = 0;
        int fehler = 0;
        while (gelesen < inhalt.size()) {
            const ssize_t n =
                ::read(fd, inhalt.data() + gelesen, static_cast<size_t>(inhalt.size() - gelesen));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fehler = errno;
            if (n <= 0)
                break;
            gelesen += n;
        }
        if (fehler != 0)
            einstellung = nichtLesbar(datei, fehler);
        else if (gelesen > kHoechstens)
            einstellung = {Pruefung::NichtVerstanden, QByteArray(), QString()};
        else
            einstellung = auslegen(inhalt.left(gelesen));
    }
    ::close(fd);
    return einstellung;
}

/** The message for a check without an answer, with the command that mends it. */
QString meldungZu(const Einstellung &einstellung, const QString &datei)
{
    const QString befehl = QStringLiteral("\r\rDer Befehl stoppfink-passwort richtet es %1 (als root):"
                                          "\rstoppfink-passwort %2");
    switch (einstellung.zustand) {
    case Pruefung::NichtLesbar:
        return QStringLiteral("Das Passwort kann nicht geprüft werden: ") + einstellung.grund +
               befehl.arg(QStringLiteral("neu ein"), datei);
    case Pruefung::NichtVerstanden:
        return QStringLiteral("Das Passwort kann nicht geprüft werden: Stoppfink versteht den Inhalt von %1 "
                              "nicht. Dort gehört genau ein Passwort-Hash hin, wie ihn stoppfink-passwort "
                              "schreibt.")
                   .arg(datei) +
               befehl.arg(QStringLiteral("neu ein"), datei);
    default:
        return QStringLiteral("Es ist kein Passwort eingerichtet.") +
               befehl.arg(QStringLiteral("ein"), datei);
    }
}

/** Where a new setting is written: a folder, opened, and the name in it; or why not. */
struct Ablage
{
    QString ordner;
    QByteArray name;
    QString fehler;
};

QString nichtsGeaendert(const QString &grund)
{
    return grund + QStringLiteral(" Es wurde nichts geändert.");
}

QString fehlerText(int fehler)
{
    return QString::fromLocal8Bit(strerror(fehler));
}

/**
 * The file a new setting replaces for @p datei. A symbolic link stays: an
 * administrator's link to a shared setting, say, whose target is to change,
 * not the link. So the end of its chain is the file replaced, in its own
 * folder, and it must be a regular file that is there.
 */
Ablage ablageFinden(const QString &datei)
{
    QString pfad = QFileInfo(datei).absoluteFilePath();
    const QByteArray roh = QFile::encodeName(pfad);
    struct stat info
    {
    };
    if (::lstat(roh.constData(), &info) != 0) {
        if (errno != ENOENT)
            return {{},
                    {},
                    nichtsGeaendert(
                        QStringLiteral("%1 lässt sich nicht prüfen (%2).").arg(pfad, fehlerText(errno)))};
        const QString ordner = QFileInfo(pfad).absolutePath();
        if (!QDir().mkpath(ordner))
            return {{}, {}, QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(ordner)};
        return {ordner, QFile::encodeName(QFileInfo(pfad).fileName()), {}};
    }
    if (S_ISLNK(info.st_mode)) {
        char *echt = ::realpath(roh.constData(), nullptr);
        if (!echt) {
            const int fehler = errno;
            if (fehler == ENOENT)
                return {
                    {},
                    {},
                    nichtsGeaendert(QStringLiteral("%1 ist ein symbolischer Verweis, der ins Leere führt: "
                                                   "Das Ziel gibt es nicht.")
                                        .arg(pfad))};
            if (fehler == ELOOP)
                return {
                    {},
                    {},
                    nichtsGeaendert(
                        QStringLiteral("%1 ist ein symbolischer Verweis, der im Kreis führt.").arg(pfad))};
            return {
                {},
                {},
                nichtsGeaendert(QStringLiteral("Der symbolische Verweis %1 lässt sich nicht auflösen (%2).")
                                    .arg(pfad, fehlerText(fehler)))};
        }
        const QString ziel = QFile::decodeName(echt);
        std::free(echt);
        if (::stat(QFile::encodeName(ziel).constData(), &info) != 0)
            return {{},
                    {},
                    nichtsGeaendert(
                        QStringLiteral("%1 lässt sich nicht prüfen (%2).").arg(ziel, fehlerText(errno)))};
        if (!S_ISREG(info.st_mode))
            return {{},
                    {},
                    nichtsGeaendert(QStringLiteral("%1 verweist auf %2, und das ist keine gewöhnliche Datei.")
                                        .arg(pfad, ziel))};
        pfad = ziel;
    } else if (!S_ISREG(info.st_mode)) {
        return {{}, {}, nichtsGeaendert(QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(pfad))};
    }
    const QFileInfo ort(pfad);
    return {ort.absolutePath(), QFile::encodeName(ort.fileName()), {}};
}

/** Writes all of @p daten to @p fd. */
bool ganzSchreiben(int fd, const QByteArray &daten)
{
    for (qsizetype geschrieben = 0; geschrieben < daten.size();) {
        const ssize_t n =
            ::write(fd, daten.constData() + geschrieben, static_cast<size_t>(daten.size() - geschrieben));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        geschrieben += n;
    }
    return true;
}

/** A new file of its own in the folder @p ordnerFd, named from @p vorsilbe; -1 on failure. */
int neueDatei(int ordnerFd, const QByteArray &vorsilbe, QByteArray &name)
{
    static const char zeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int versuch = 0; versuch < 100; ++versuch) {
        name = vorsilbe;
        for (int i = 0; i < 12; ++i)
            name.append(zeichen[QRandomGenerator::system()->bounded(int(sizeof zeichen - 1))]);
        const int fd =
            ::openat(ordnerFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

Pruefung passwortPruefen(const QString &eingabe, const QString &datei, QString *meldung)
{
    Einstellung einstellung = einstellungLesen(datei);
    if (einstellung.hash.isEmpty()) {
        if (meldung)
            *meldung = meldungZu(einstellung, datei);
        return einstellung.zustand;
    }
    const QByteArray &hash = einstellung.hash;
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
    Pruefung pruefung = Pruefung::NichtVerstanden;
    if (ergebnis && ergebnis[0] != '*')
        pruefung = !unmoeglich && gleichInKonstanterZeit(ergebnis, hash.constData()) ? Pruefung::Richtig
                                                                                     : Pruefung::Falsch;
    wischen(daten.get(), sizeof(crypt_data));
    if (pruefung == Pruefung::NichtVerstanden && meldung) {
        einstellung.zustand = pruefung;
        *meldung = meldungZu(einstellung, datei);
    }
    return pruefung;
}

QByteArray passwortHash(const QString &passwort, unsigned long kosten)
{
    char salz[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$y$", kosten, nullptr, 0, salz, sizeof salz))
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

QString passwortFehler(const QString &passwort)
{
    if (passwort.isEmpty())
        return QStringLiteral("Das Passwort darf nicht leer sein.");
    if (passwort.contains(QLatin1Char('\n')) || passwort.contains(QLatin1Char('\r')) ||
        passwort.contains(QChar::LineSeparator) || passwort.contains(QChar::ParagraphSeparator))
        return QStringLiteral("Das Passwort darf keinen Zeilenumbruch enthalten.");
    if (passwort.contains(QChar(0)))
        return QStringLiteral(
            "Das Passwort darf kein Nullzeichen (NUL) enthalten: Es ließe sich nie eingeben.");
    // The field takes no control character: Tab moves the focus, the others it drops.
    for (const QChar zeichen : passwort) {
        if (zeichen.category() == QChar::Other_Control)
            return QStringLiteral("Das Passwort darf keine Steuerzeichen enthalten (wie Tabulator, Escape "
                                  "oder DEL): Das Eingabefeld nimmt keines an, es könnte nie passen.");
    }
    // Nor what a key cannot type: the field drops a character that Unicode
    // does not assign (a noncharacter like U+FFFF is one) and half a UTF-16
    // pair. It looks at a key's first UTF-16 unit only, so it would take such
    // a code point beyond the first plane; no keyboard types one, and the
    // rule goes by the whole code point in every plane alike.
    for (qsizetype i = 0; i < passwort.size(); ++i) {
        const QChar zeichen = passwort[i];
        char32_t ucs4 = zeichen.unicode();
        if (zeichen.isHighSurrogate() && i + 1 < passwort.size() && passwort[i + 1].isLowSurrogate())
            ucs4 = QChar::surrogateToUcs4(zeichen, passwort[++i]);
        else if (zeichen.isSurrogate())
            return QStringLiteral("Das Passwort darf keine halbe UTF-16-Folge (Surrogat) enthalten: Das "
                                  "Eingabefeld nimmt sie nicht an, es könnte nie passen.");
        if (QChar::isNonCharacter(ucs4) || QChar::category(ucs4) == QChar::Other_NotAssigned)
            return QStringLiteral(
                "Das Passwort darf kein Zeichen, das Unicode nicht vergibt, enthalten (auch "
                "kein Nichtzeichen wie U+FFFF): Das Eingabefeld nimmt keines an, es "
                "könnte nie passen.");
    }
    // After the control characters: an arrow key's escape sequence ends in a capital.
    if (passwort != passwort.toLower())
        return QStringLiteral("Das Passwort darf keine Großbuchstaben enthalten: Das Eingabefeld macht aus "
                              "jedem Großbuchstaben einen kleinen, es könnte nie passen.");
    if (passwort.toUtf8().size() > kPasswortHoechstens)
        return QStringLiteral("Das Passwort darf höchstens %1 Bytes lang sein.").arg(kPasswortHoechstens);
    return QString();
}

QString passwortSetzen(const QString &passwort, const QString &datei, unsigned long kosten)
{
    const QString fehler = passwortFehler(passwort);
    if (!fehler.isEmpty())
        return fehler;
    const QByteArray hash = passwortHash(passwort, kosten);
    if (hash.isEmpty())
        return QStringLiteral("Der Hash des Passworts konnte nicht gebildet werden.");

    const Ablage ablage = ablageFinden(datei);
    if (!ablage.fehler.isEmpty())
        return ablage.fehler;
    const QString ziel = ablage.ordner + QLatin1Char('/') + QFile::decodeName(ablage.name);
    // The folder is held open from here on: whatever its path leads to
    // meanwhile, the new file is made and renamed in this one.
    const int ordnerFd =
        ::open(QFile::encodeName(ablage.ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordnerFd < 0)
        return nichtsGeaendert(QStringLiteral("Der Ordner %1 lässt sich nicht öffnen (%2).")
                                   .arg(ablage.ordner, fehlerText(errno)));
    struct stat info
    {
    };
    if (::fstatat(ordnerFd, ablage.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode)) {
        ::close(ordnerFd);
        return nichtsGeaendert(QStringLiteral("%1 ist keine gewöhnliche Datei mehr.").arg(ziel));
    }
    // Written beside the target and renamed over it: the setting is never half written.
    QByteArray neu;
    const int fd = neueDatei(ordnerFd, QByteArrayLiteral(".passwort-"), neu);
    if (fd < 0) {
        const QString grund = fehlerText(errno);
        ::close(ordnerFd);
        return nichtsGeaendert(
            QStringLiteral("In %1 kann nicht geschrieben werden: %2").arg(ablage.ordner, grund));
    }
    bool ok = ::fchmod(fd, 0644) == 0 && ganzSchreiben(fd, hash + '\n');
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(ordnerFd, neu.constData(), ordnerFd, ablage.name.constData()) == 0;
    if (!ok) {
        const QString grund = fehlerText(errno);
        ::unlinkat(ordnerFd, neu.constData(), 0);
        ::close(ordnerFd);
        return nichtsGeaendert(QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(ziel, grund));
    }
    ::fsync(ordnerFd);
    ::close(ordnerFd);
    return QString();
}
