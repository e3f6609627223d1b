// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the hall view sends: the phase the room sees at each of the window's,
// when the last run ended, and the state's line of JSON byte for byte.

#include <doctest/doctest.h>

#include "kern/farben.h"
#include "kern/hallenstand.h"
#include "kern/lauf.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace kern;

namespace {

HallenStand stand(std::string text, TColor farbe, std::array<TColor, 3> lichter, HallenPhase phase, bool lauf)
{
    HallenStand s;
    s.text = std::move(text);
    s.farbe = farbe;
    s.lichter = lichter;
    s.phase = phase;
    s.lauf = lauf;
    return s;
}

} // namespace

TEST_CASE("the room sees the window's phase, and none as ready")
{
    struct Fall
    {
        Laufphase fenster;
        HallenPhase halle;
        const char *name;
    };
    const Fall faelle[] = {
        {Laufphase::Keine, HallenPhase::Bereit, "bereit"},
        {Laufphase::Vorbereitung, HallenPhase::Vorbereitung, "vorbereitung"},
        {Laufphase::Arbeit, HallenPhase::Arbeit, "arbeit"},
        {Laufphase::Halt, HallenPhase::Halt, "halt"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        CHECK(hallenPhase(fall.fenster) == fall.halle);
        CHECK(phasenName(fall.halle) == fall.name);
    }
}

TEST_CASE("the window's colours go as #rrggbb, the top byte left out")
{
    struct Fall
    {
        TColor farbe;
        const char *web;
    };
    const Fall faelle[] = {
        {clBlack, "#000000"},    {clRed, "#ff0000"},      {clYellow, "#ffff00"},   {clGreen, "#008000"},
        {clGray, "#808080"},     {clSilver, "#c0c0c0"},   {clBlue, "#0000ff"},     {0x00123456, "#563412"},
        {0x0000000A, "#0a0000"}, {0x8000000F, "#0f0000"}, {0xFFFFFFFF, "#ffffff"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.farbe);
        CHECK(webFarbe(fall.farbe) == fall.web);
    }
}

TEST_CASE("a state's line: each phase, the lights, the step")
{
    struct Fall
    {
        const char *wann;
        HallenStand stand;
        std::uint64_t schritt;
        const char *zeile;
    };
    const Fall faelle[] = {
        {"at start-up", stand("", clBlack, {clRed, clGray, clGray}, HallenPhase::Bereit, false), 0,
         R"({"ende":null,"farbe":"#000000","lauf":false,"lichter":["#ff0000","#808080","#808080"],"name":"","phase":"bereit","schritt":0,"text":""})"},
        {"a count of the preparation",
         stand("0:05", clYellow, {clGray, clYellow, clGray}, HallenPhase::Vorbereitung, true), 3,
         R"({"ende":null,"farbe":"#ffff00","lauf":true,"lichter":["#808080","#ffff00","#808080"],"name":"","phase":"vorbereitung","schritt":3,"text":"0:05"})"},
        {"Los", stand("Los", clGreen, {clGray, clYellow, clGray}, HallenPhase::Vorbereitung, true), 7,
         R"({"ende":null,"farbe":"#008000","lauf":true,"lichter":["#808080","#ffff00","#808080"],"name":"","phase":"vorbereitung","schritt":7,"text":"Los"})"},
        {"green and yellow together",
         stand("    12", clYellow, {clGray, clYellow, clGreen}, HallenPhase::Arbeit, true), 42,
         R"({"ende":null,"farbe":"#ffff00","lauf":true,"lichter":["#808080","#ffff00","#008000"],"name":"","phase":"arbeit","schritt":42,"text":"    12"})"},
        {"Halt, the lights back to idle",
         stand("Halt", clRed, {clRed, clGray, clGray}, HallenPhase::Halt, false), 99,
         R"({"ende":null,"farbe":"#ff0000","lauf":false,"lichter":["#ff0000","#808080","#808080"],"name":"","phase":"halt","schritt":99,"text":"Halt"})"},
        {"colours off the table",
         stand("x", 0xFF123456, {0x00ABCDEF, 0x00010203, 0x80FFFFFF}, HallenPhase::Arbeit, false), 1,
         R"({"ende":null,"farbe":"#563412","lauf":false,"lichter":["#efcdab","#030201","#ffffff"],"name":"","phase":"arbeit","schritt":1,"text":"x"})"},
        {"a step beyond what a double holds", stand("", clBlack, {}, HallenPhase::Bereit, false),
         9007199254740993u,
         R"({"ende":null,"farbe":"#000000","lauf":false,"lichter":["#000000","#000000","#000000"],"name":"","phase":"bereit","schritt":9007199254740993,"text":""})"},
        {"the largest signed step", stand("", clBlack, {}, HallenPhase::Bereit, false), 9223372036854775807u,
         R"({"ende":null,"farbe":"#000000","lauf":false,"lichter":["#000000","#000000","#000000"],"name":"","phase":"bereit","schritt":9223372036854775807,"text":""})"},
        {"one step more: its bits as a signed number", stand("", clBlack, {}, HallenPhase::Bereit, false),
         9223372036854775808u,
         R"({"ende":null,"farbe":"#000000","lauf":false,"lichter":["#000000","#000000","#000000"],"name":"","phase":"bereit","schritt":-9223372036854775808,"text":""})"},
        {"the largest step", stand("", clBlack, {}, HallenPhase::Bereit, false), 18446744073709551615u,
         R"({"ende":null,"farbe":"#000000","lauf":false,"lichter":["#000000","#000000","#000000"],"name":"","phase":"bereit","schritt":-1,"text":""})"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.wann);
        CHECK(jsonZeile(fall.stand, fall.schritt) == fall.zeile);
    }
}

TEST_CASE("a state's line with the view's name and the last run's end")
{
    HallenStand s = stand("", clBlack, {clRed, clGray, clGray}, HallenPhase::Bereit, false);
    s.name = "Halle \"2\" </script>";
    struct Fall
    {
        const char *wann;
        std::optional<std::int64_t> ende;
        const char *zeile;
    };
    const Fall faelle[] = {
        {"before any run", std::nullopt,
         R"({"ende":null,"farbe":"#000000","lauf":false,"lichter":["#ff0000","#808080","#808080"],"name":"Halle \"2\" </script>","phase":"bereit","schritt":5,"text":""})"},
        {"a run ended on 2027-01-02 at 12:00:00.250 UTC", 1798891200250,
         R"({"ende":1798891200250,"farbe":"#000000","lauf":false,"lichter":["#ff0000","#808080","#808080"],"name":"Halle \"2\" </script>","phase":"bereit","schritt":5,"text":""})"},
        {"the epoch", 0,
         R"({"ende":0,"farbe":"#000000","lauf":false,"lichter":["#ff0000","#808080","#808080"],"name":"Halle \"2\" </script>","phase":"bereit","schritt":5,"text":""})"},
        {"a clock set before 1970", -1,
         R"({"ende":-1,"farbe":"#000000","lauf":false,"lichter":["#ff0000","#808080","#808080"],"name":"Halle \"2\" </script>","phase":"bereit","schritt":5,"text":""})"},
        {"the smallest", std::numeric_limits<std::int64_t>::min(),
         R"({"ende":-9223372036854775808,"farbe":"#000000","lauf":false,"lichter":["#ff0000","#808080","#808080"],"name":"Halle \"2\" </script>","phase":"bereit","schritt":5,"text":""})"},
        {"the largest", std::numeric_limits<std::int64_t>::max(),
         R"({"ende":9223372036854775807,"farbe":"#000000","lauf":false,"lichter":["#ff0000","#808080","#808080"],"name":"Halle \"2\" </script>","phase":"bereit","schritt":5,"text":""})"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.wann);
        s.ende = fall.ende;
        CHECK(jsonZeile(s, 5) == fall.zeile);
    }
}

TEST_CASE("the last run's end: set at Halt, kept once the display is emptied, gone at the next Start")
{
    struct Schritt
    {
        Laufphase phase;
        std::int64_t jetzt;
        std::optional<std::int64_t> ende;
    };
    struct Fall
    {
        const char *was;
        std::vector<Schritt> schritte;
    };
    const auto keins = std::nullopt;
    const Fall faelle[] = {
        {"at rest, before any run", {{Laufphase::Keine, 100, keins}, {Laufphase::Keine, 200, keins}}},
        {"a whole run, then the next",
         {{Laufphase::Keine, 0, keins},
          {Laufphase::Vorbereitung, 1000, keins},
          {Laufphase::Vorbereitung, 2000, keins},
          {Laufphase::Arbeit, 3000, keins},
          // "Halt", then the lights back to idle: the moment of "Halt" stays.
          {Laufphase::Halt, 11000, 11000},
          {Laufphase::Halt, 11050, 11000},
          // The reset timer empties the display.
          {Laufphase::Keine, 17000, 11000},
          {Laufphase::Keine, 90000, 11000},
          // The next Start.
          {Laufphase::Vorbereitung, 100000, keins},
          {Laufphase::Arbeit, 103000, keins},
          {Laufphase::Halt, 111000, 111000},
          {Laufphase::Keine, 117000, 111000}}},
        {"a run without preparation starts with the work",
         {{Laufphase::Halt, 5000, 5000}, {Laufphase::Keine, 6000, 5000}, {Laufphase::Arbeit, 7000, keins}}},
        {"a run broken off before Halt leaves none",
         {{Laufphase::Halt, 5000, 5000},
          {Laufphase::Keine, 6000, 5000},
          {Laufphase::Vorbereitung, 7000, keins},
          {Laufphase::Arbeit, 8000, keins},
          {Laufphase::Keine, 9000, keins}}},
        {"a clock that went back is taken as it is",
         {{Laufphase::Arbeit, 5000, keins}, {Laufphase::Halt, -20, -20}, {Laufphase::Keine, -10, -20}}},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.was);
        LaufEnde ende;
        CHECK(ende.ende() == std::nullopt);
        for (std::size_t i = 0; i < fall.schritte.size(); ++i) {
            CAPTURE(i);
            const Schritt &schritt = fall.schritte[i];
            ende.schritt(schritt.phase, schritt.jetzt);
            CHECK(ende.ende() == schritt.ende);
        }
    }
}

TEST_CASE("the text in the line: escaped where JSON must, UTF-8 kept, broken bytes replaced")
{
    struct Fall
    {
        const char *was;
        std::string text;
        std::string json;
    };
    const std::string ersatz = "\xEF\xBF\xBD";
    const Fall faelle[] = {
        {"empty", "", R"("")"},
        {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
        {"the named escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"the other controls in small letters", std::string("\0\x01\x0b\x1a\x1f", 5),
         R"("\u0000\u0001\u000b\u001a\u001f")"},
        {"NUL inside", std::string("Lo\0s", 4), R"("Lo\u0000s")"},
        {"slash, DEL and the rest of ASCII as they are", "/ ~\x7f<>&'", "\"/ ~\x7f<>&'\""},
        {"two, three and four bytes kept", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {"line separator, byte order mark and the last code point kept",
         "\xE2\x80\xA8\xEF\xBB\xBF\xF4\x8F\xBF\xBF", "\"\xE2\x80\xA8\xEF\xBB\xBF\xF4\x8F\xBF\xBF\""},
        {"non-characters kept", "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90",
         "\"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90\""},
        {"a stray continuation", "a\x80z", "\"a" + ersatz + "z\""},
        {"overlong forms, byte by byte", "\xC0\xAF\xE0\x80\xAF",
         '"' + ersatz + ersatz + ersatz + ersatz + ersatz + '"'},
        {"an encoded surrogate, byte by byte", "\xED\xA0\x80", '"' + ersatz + ersatz + ersatz + '"'},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", '"' + ersatz + ersatz + ersatz + ersatz + '"'},
        {"cut short at the end", "Los\xE2\x82", "\"Los" + ersatz + ersatz + '"'},
        {"cut short by a quote: the quote is still escaped", "\xF0\x9F\"", '"' + ersatz + ersatz + "\\\"\""},
        {"cut short by another lead, which then begins its own", "\xE2\xC3\xA4", '"' + ersatz + "\xC3\xA4\""},
        {"leads that never begin one", "\xF5\xFF", '"' + ersatz + ersatz + '"'},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.was);
        CHECK(jsonText(fall.text) == fall.json);
    }
}

TEST_CASE("states differ in every field")
{
    const HallenStand grund =
        stand("Los", clGreen, {clGray, clYellow, clGray}, HallenPhase::Vorbereitung, true);
    HallenStand anders[8] = {grund, grund, grund, grund, grund, grund, grund, grund};
    anders[0].text = "Los ";
    anders[1].farbe = clYellow;
    anders[2].lichter[2] = clGreen;
    anders[3].phase = HallenPhase::Arbeit;
    anders[4].lauf = false;
    anders[5].name = "Halle 2";
    anders[6].ende = 0;
    anders[7].ende = 1;
    CHECK(grund == stand("Los", clGreen, {clGray, clYellow, clGray}, HallenPhase::Vorbereitung, true));
    CHECK(anders[6] != anders[7]);
    for (const HallenStand &a : anders) {
        CHECK(a != grund);
        CHECK_FALSE(a == grund);
    }
}
