// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/stand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace netz {

namespace {

// Turns one Stand into the JSON text viewers get: alsJson takes each colour from farbwert and the
// phase word from phasenName, and no state is kept between calls. A colour of 0x000080FF becomes
// "#ff8000".
QString farbwert(platform::TColor farbe)
{
    // The window's colours are 0x00BBGGRR; the web's are #rrggbb.
    return QStringLiteral("#%1%2%3")
        .arg(farbe & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((farbe >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((farbe >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

} // namespace

QString phasenName(Phase phase)
{
    switch (phase) {
    case Phase::Vorbereitung:
        return QStringLiteral("vorbereitung");
    case Phase::Arbeit:
        return QStringLiteral("arbeit");
    case Phase::Halt:
        return QStringLiteral("halt");
    case Phase::Bereit:
        break;
    }
    // Reached for Bereit and for a value outside the enumeration.
    return QStringLiteral("bereit");
}

QByteArray alsJson(const Stand &stand, std::uint64_t schritt)
{
    QJsonArray lichter;
    for (const platform::TColor licht : stand.lichter)
        lichter.append(farbwert(licht));
    // QJsonValue has no unsigned 64-bit constructor, hence the cast. QJsonObject sorts its keys,
    // so readers must go by name, not position.
    const QJsonObject objekt{
        {QStringLiteral("schritt"), static_cast<qint64>(schritt)}, {QStringLiteral("text"), stand.text},
        {QStringLiteral("farbe"), farbwert(stand.farbe)},          {QStringLiteral("lichter"), lichter},
        {QStringLiteral("phase"), phasenName(stand.phase)},        {QStringLiteral("lauf"), stand.lauf},
    };
    // Compact adds no line breaks, and one inside the text is escaped, so the result stays one
    // line.
    return QJsonDocument(objekt).toJson(QJsonDocument::Compact);
}

} // namespace netz
