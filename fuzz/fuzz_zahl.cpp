// SPDX-License-Identifier: GPL-3.0-or-later
//
// The integer conversion fed any text, compared with a second, independent
// reading of its grammar: a regular expression and the C library's parsers.

#include "platform/meldungen.h"
#include "platform/zahlen.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

namespace {

std::optional<std::int32_t> nachGrammatik(const std::string &text)
{
    static const std::regex dezimal("^ *([+-]?)0*([0-9]+)$");
    static const std::regex hex("^ *(?:\\$|x|X|0x|0X)0*([0-9A-Fa-f]+)$");
    std::smatch teile;
    if (std::regex_match(text, teile, dezimal)) {
        const std::string ziffern = teile[2];
        if (ziffern.size() > 10)
            return std::nullopt;
        long long wert = std::strtoll(ziffern.c_str(), nullptr, 10);
        if (teile[1] == "-")
            wert = -wert;
        if (wert < -2147483648LL || wert > 2147483647LL)
            return std::nullopt;
        return static_cast<std::int32_t>(wert);
    }
    if (std::regex_match(text, teile, hex)) {
        const std::string ziffern = teile[1];
        if (ziffern.size() > 8)
            return std::nullopt;
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(std::strtoull(ziffern.c_str(), nullptr, 16)));
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *daten, std::size_t groesse)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(daten), static_cast<qsizetype>(groesse));
    // The reference reads the same characters; anything outside ASCII never matches it.
    const std::string utf8 = text.toStdString();
    std::optional<std::int32_t> wert;
    try {
        wert = platform::StrToInt(text);
    } catch (const platform::Fehler &f) {
        if (f.text() != platform::keinIntegerText(text))
            std::abort();
    }
    if (wert != nachGrammatik(utf8))
        std::abort();
    return 0;
}
