// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/zahlen.h"

#include "platform/meldungen.h"

namespace platform {

namespace {

// Turns a text into a signed 32-bit integer in one pass from left to right, or throws Fehler with
// the message of keinIntegerText. StrToInt skips spaces and then takes the hexadecimal or the
// decimal path by prefix. Single characters are judged by code unit, so digits of other scripts
// are refused. Both paths check the bound after each digit, which keeps the 64-bit value from
// overflowing however long the text is.
int hexWert(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool istZiffer(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

QString keinIntegerText(const QString &text)
{
    return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
}

std::int32_t StrToInt(const QString &text)
{
    const auto fehler = [&text] { return Fehler(keinIntegerText(text)); };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;

    // Hexadecimal: a prefix, then digits read as an unsigned 32-bit pattern.
    qsizetype hex = -1;
    // Tested before the sign, so "-$10" goes down the decimal path and fails at the "$".
    if (i < n && (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X')))
        hex = i + 1;
    else if (i + 1 < n && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X')))
        hex = i + 2;
    if (hex >= 0) {
        if (hex >= n)
            throw fehler();
        std::uint64_t wert = 0;
        for (qsizetype j = hex; j < n; ++j) {
            const int ziffer = hexWert(text[j]);
            if (ziffer < 0)
                throw fehler();
            wert = wert * 16 + static_cast<std::uint64_t>(ziffer);
            if (wert > 0xFFFFFFFFu)
                throw fehler();
        }
        // Patterns above 7FFFFFFF come out negative: "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(wert));
    }

    bool negativ = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negativ = text[i] == QLatin1Char('-');
        ++i;
    }
    // Catches an empty text, spaces alone and a lone sign.
    if (i >= n)
        throw fehler();
    // The negative side reaches one further: "-2147483648" passes, "2147483648" throws.
    const std::int64_t grenze = negativ ? 2147483648LL : 2147483647LL;
    std::int64_t wert = 0;
    for (; i < n; ++i) {
        if (!istZiffer(text[i]))
            throw fehler();
        wert = wert * 10 + (text[i].unicode() - '0');
        if (wert > grenze)
            throw fehler();
    }
    return static_cast<std::int32_t>(negativ ? -wert : wert);
}

} // namespace platform
