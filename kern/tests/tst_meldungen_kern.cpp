// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes' title and their texts' full stop.

#include <doctest/doctest.h>

#include "kern/meldungen.h"

#include <string>
#include <utility>

TEST_CASE("the application's title from the program file's name")
{
    const std::pair<std::u16string, std::u16string> faelle[] = {
        {u"stoppfink", u"stoppfink"},
        {u"STOPPFINK.EXE", u"Stoppfink"},
        {u"Stopp.Fink.exe", u"Stopp"},
        {u"s", u"s"},
        {u"S", u"S"},
        {u"", u""},
        {u".stoppfink", u""},
        {u"\u00dcBUNGSUHR", u"\u00dcbungsuhr"},
        // The rest is lowered as the password field lowers it: the full mapping.
        {u"X\u0130", u"Xi\u0307"},
        {u"\u00e4\u00d6", u"\u00e4\u00f6"},
    };
    for (const auto &[datei, titel] : faelle) {
        CAPTURE(std::string(datei.begin(), datei.end()));
        CHECK(kern::anwendungsTitel(datei) == titel);
    }
}

TEST_CASE("the standard error box's full stop")
{
    const std::pair<std::u16string, std::u16string> faelle[] = {
        {u"Stream-Lesefehler", u"Stream-Lesefehler."},
        {u"Fehler 7", u"Fehler 7."},
        {u"Schon da.", u"Schon da."},
        {u"Achtung!", u"Achtung!"},
        {u"Wert 'x'", u"Wert 'x'"},
        {u"Pfad /", u"Pfad /."},
        {u"Gr\u00f6\u00dfe", u"Gr\u00f6\u00dfe."},
        {u"", u""},
    };
    for (const auto &[meldung, text] : faelle) {
        CAPTURE(std::string(meldung.begin(), meldung.end()));
        CHECK(kern::standardFehlerText(meldung) == text);
    }
}
