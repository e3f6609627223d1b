// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/zahlen.h"

namespace kern {

namespace {

int hexWert(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool istZiffer(char16_t u)
{
    return u >= u'0' && u <= u'9';
}

} // namespace

std::string keinIntegerText(std::string_view textUtf8)
{
    return "'" + std::string(textUtf8) + "' ist kein g\xc3\xbcltiger Integerwert";
}

std::optional<std::int32_t> zahlLesen(std::u16string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == u' ')
        ++i;

    // Hexadecimal: a prefix, then digits read as an unsigned 32-bit pattern.
    std::size_t hex = n + 1;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
        hex = i + 1;
    else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        hex = i + 2;
    if (hex <= n) {
        if (hex == n)
            return std::nullopt;
        std::uint64_t wert = 0;
        for (std::size_t j = hex; j < n; ++j) {
            const int ziffer = hexWert(text[j]);
            if (ziffer < 0)
                return std::nullopt;
            wert = wert * 16 + static_cast<std::uint64_t>(ziffer);
            if (wert > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(wert));
    }

    bool negativ = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negativ = text[i] == u'-';
        ++i;
    }
    if (i >= n)
        return std::nullopt;
    const std::int64_t grenze = negativ ? 2147483648LL : 2147483647LL;
    std::int64_t wert = 0;
    for (; i < n; ++i) {
        if (!istZiffer(text[i]))
            return std::nullopt;
        wert = wert * 10 + (text[i] - u'0');
        if (wert > grenze)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negativ ? -wert : wert);
}

} // namespace kern
