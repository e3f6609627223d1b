// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/ort.h"

#include <QRegularExpression>

#include <arpa/inet.h>

namespace netz {

namespace {

/**
 * Whether @p text is an IP address as the C library reads one: IPv4 only in
 * its four decimal parts, without leading zeros ("010" would be octal to
 * some readers, decimal to others); IPv6 with an optional "%SCOPE".
 */
bool ipAdresse(const QString &text)
{
    unsigned char bytes[16];
    if (!text.contains(QLatin1Char(':')))
        return ::inet_pton(AF_INET, text.toLatin1().constData(), bytes) == 1 &&
               text == QString::fromLatin1(text.toLatin1());
    const qsizetype prozent = text.indexOf(QLatin1Char('%'));
    const QString ohneBereich = text.left(prozent);
    if (prozent >= 0 && text.indexOf(QLatin1Char('%'), prozent + 1) >= 0)
        return false;
    // Only ASCII reaches the C library: a Latin-1 stand-in would pass for a letter it is not.
    const QByteArray ascii = ohneBereich.toLatin1();
    return ohneBereich == QString::fromLatin1(ascii) && ::inet_pton(AF_INET6, ascii.constData(), bytes) == 1;
}

} // namespace

std::optional<Ort> ortLesen(const QString &text, QString *fehler)
{
    QString adresse;
    QString port = text;
    if (text.startsWith(QLatin1Char('['))) {
        const int ende = text.indexOf(QLatin1String("]:"));
        if (ende < 0) {
            *fehler = QStringLiteral("„%1“: nach einer IPv6-Adresse in [ ] fehlt „:PORT“.").arg(text);
            return std::nullopt;
        }
        adresse = text.mid(1, ende - 1);
        port = text.mid(ende + 2);
    } else if (text.count(QLatin1Char(':')) == 1) {
        adresse = text.section(QLatin1Char(':'), 0, 0);
        port = text.section(QLatin1Char(':'), 1);
    } else if (text.contains(QLatin1Char(':'))) {
        *fehler =
            QStringLiteral("„%1“: eine IPv6-Adresse steht in eckigen Klammern, etwa [::1]:4711.").arg(text);
        return std::nullopt;
    }
    Ort ort;
    if (!adresse.isNull() && !ipAdresse(adresse)) {
        *fehler = QStringLiteral("„%1“ ist keine IP-Adresse.").arg(adresse);
        return std::nullopt;
    }
    ort.adresse = adresse;
    // Digits only: toUInt() alone would take " 4711" and "+5" as well.
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]{1,5}$"));
    bool zahl = false;
    const uint wert = port.toUInt(&zahl, 10);
    if (!ziffern.match(port).hasMatch() || !zahl || wert > 65535) {
        *fehler = QStringLiteral("„%1“ ist kein Port (eine Zahl von 0 bis 65535).").arg(port);
        return std::nullopt;
    }
    ort.port = static_cast<quint16>(wert);
    return ort;
}

} // namespace netz
