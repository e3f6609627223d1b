// SPDX-License-Identifier: GPL-3.0-or-later
//
// The core's rules, without a toolkit: the same program runs on Linux and,
// cross-built, on Windows (under Wine here).

#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include "kern/cp1252.h"
#include "kern/einstelldaten.h"
#include "kern/farben.h"
#include "kern/zahlen.h"
#include "kern/zahltext.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

/** The index of the first byte where @p a and @p b differ, -1 when equal. */
long ersterUnterschied(const EinstellBild &a, const std::vector<std::uint8_t> &b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

} // namespace

TEST_CASE("the defaults give the image the file is known by")
{
    TEinstellDaten daten;
    StandardWerte(daten);
    std::vector<std::uint8_t> erwartet = {0x0A, 0, 0x03, 0, 0x03, 0, 0x3C, 0, 0x02, 0, 0x01, 0, 0x02, 0};
    for (const char *name : {"signal1.wav", "signal2.wav", "signal3.wav"}) {
        erwartet.push_back(11);
        erwartet.insert(erwartet.end(), name, name + 11);
        erwartet.insert(erwartet.end(), 239, 0);
    }
    erwartet.push_back(0);
    REQUIRE(erwartet.size() == kBildGroesse);
    CHECK(ersterUnterschied(alsBild(daten), erwartet) == -1);
}

TEST_CASE("the defaults write a name's length and characters, nothing behind them")
{
    TEinstellDaten daten;
    daten.WavSignal1.setText("ein-langer-name-20ch");
    StandardWerte(daten);
    CHECK(daten.WavSignal1.text() == "signal1.wav");
    CHECK(std::string(daten.WavSignal1.Zeichen.data(), 20) == "signal1.wavname-20ch");
}

TEST_CASE("an image read and written again is the same, little-endian")
{
    EinstellBild bild{};
    for (std::size_t i = 0; i < bild.size(); ++i)
        bild[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
    bild[14] = 5;
    bild[265] = 250;
    bild[516] = 0;
    TEinstellDaten daten;
    ausBild(daten, bild.data(), bild.size());
    CHECK(alsBild(daten) == bild);
    CHECK(daten.VorbSekunden == 0x300B);
    CHECK(daten.WavSignal1.text().size() == 5);
    CHECK(daten.WavSignal2.text().size() == 250);
    CHECK(daten.WavSignal3.text().empty());
    CHECK(daten.Fuellbyte == bild[767]);
}

TEST_CASE("a short file overwrites only the start, a long one only its 768 bytes")
{
    TEinstellDaten daten;
    StandardWerte(daten);
    const std::uint8_t zehn[] = {0x5A, 0, 1, 0, 2, 0, 0x5A, 0, 5, 0};
    ausBild(daten, zehn, sizeof zehn);
    CHECK(daten.VorbSekunden == 90);
    CHECK(daten.VorbSignalAb == 1);
    CHECK(daten.ArbeitSignalAb == 2);
    CHECK(daten.ArbeitSekunden == 90);
    CHECK(daten.TimerFaktor == 5);
    CHECK(daten.Anzeige == anzeigeMinutenSekunden);
    CHECK(daten.Tonsignal == tonWavDateien);
    CHECK(daten.WavSignal3.text() == "signal3.wav");

    std::vector<std::uint8_t> lang(800, 0xEE);
    ausBild(daten, lang.data(), lang.size());
    CHECK(daten.VorbSekunden == 0xEEEE);
    CHECK(daten.Fuellbyte == 0xEE);
    ausBild(daten, nullptr, 0);
    CHECK(daten.VorbSekunden == 0xEEEE);
}

TEST_CASE("a length byte above the capacity reads as a full field")
{
    TEinstellDaten daten;
    EinstellBild bild = alsBild(daten);
    bild[14] = 255;
    std::memset(bild.data() + 15, 'x', 250);
    ausBild(daten, bild.data(), bild.size());
    CHECK(daten.WavSignal1.Laenge == 255);
    CHECK(daten.WavSignal1.text() == std::string(250, 'x'));
    CHECK(alsBild(daten)[14] == 255);
    daten.WavSignal1.setText(std::string(300, 'y'));
    CHECK(daten.WavSignal1.Laenge == 250);
}

TEST_CASE("count texts in every display mode")
{
    struct Fall
    {
        std::uint16_t zahl;
        std::uint16_t anzeige;
        const char *text;
    };
    const Fall faelle[] = {
        {65, anzeigeMinutenSekunden, "1:05"},    {60, anzeigeMinutenSekunden, "1:00"},
        {59, anzeigeMinutenSekunden, "0:59"},    {600, anzeigeMinutenSekunden, "10:00"},
        {0, anzeigeMinutenSekunden, "0:00"},     {65535, anzeigeMinutenSekunden, "1092:15"},
        {10, anzeigeMinutenSekunden, "0:10"},    {7, anzeigeSekunden, "     7"},
        {0, anzeigeSekunden, "     0"},          {42, anzeigeSekunden, "   42"},
        {10, anzeigeSekunden, "   10"},          {100, anzeigeSekunden, " 100"},
        {999, anzeigeSekunden, " 999"},          {1000, anzeigeSekunden, "1000"},
        {65535, anzeigeSekunden, "65535"},       {5, 2, "5"},
        {65535, 7, "65535"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.zahl);
        CAPTURE(fall.anzeige);
        CHECK(ZahlText(fall.zahl, fall.anzeige) == fall.text);
    }
}

TEST_CASE("integer texts as the fields take them")
{
    struct Fall
    {
        const char16_t *text;
        bool gueltig;
        std::int32_t wert;
    };
    const Fall faelle[] = {
        {u" 10", true, 10},
        {u"10 ", false, 0},
        {u"$1E", true, 30},
        {u"0x1e", true, 30},
        {u"0X1E", true, 30},
        {u"X1e", true, 30},
        {u"x1e", true, 30},
        {u"-0", true, 0},
        {u"+5", true, 5},
        {u"007", true, 7},
        {u"-2147483648", true, -2147483647 - 1},
        {u"2147483647", true, 2147483647},
        {u"2147483648", false, 0},
        {u"-2147483649", false, 0},
        {u"$FFFFFFFF", true, -1},
        {u"$80000000", true, -2147483647 - 1},
        {u"$000000001", true, 1},
        {u"$100000000", false, 0},
        {u"", false, 0},
        {u"   ", false, 0},
        {u"\t5", false, 0},
        {u"1 0", false, 0},
        {u"-$5", false, 0},
        {u"0x", false, 0},
        {u"$", false, 0},
        {u"-", false, 0},
        {u"--5", false, 0},
        {u"- 5", false, 0},
        {u"abc", false, 0},
        {u"12a", false, 0},
        {u"  $ff", true, 255},
        {u"$ ff", false, 0},
        {u"\u0665", false, 0},
        {u"99999999999999999999", false, 0},
    };
    for (const Fall &fall : faelle) {
        const std::u16string text(fall.text);
        CAPTURE(std::string(text.begin(), text.end()));
        const auto wert = kern::zahlLesen(text);
        REQUIRE(wert.has_value() == fall.gueltig);
        if (wert)
            CHECK(*wert == fall.wert);
    }
    CHECK(kern::keinIntegerText("10 ") == "'10 ' ist kein g\xc3\xbcltiger Integerwert");
}

TEST_CASE("Windows-1252 both ways")
{
    std::string alle;
    for (int b = 0; b < 256; ++b)
        alle.push_back(static_cast<char>(b));
    const std::u16string text = kern::ausCp1252(alle);
    REQUIRE(text.size() == 256);
    CHECK(text[0x80] == 0x20AC);
    CHECK(text[0x9F] == 0x0178);
    CHECK(text[0xE4] == 0x00E4);
    CHECK(text[0x81] == 0x0081);
    CHECK(kern::nachCp1252(text) == alle);
    CHECK(kern::nachCp1252(u"\u00c4\u20ac\u4e2d") == "\xC4\x80?");
}

TEST_CASE("colours are 0x00BBGGRR")
{
    CHECK(kern::rotVon(kern::clRed) == 0xFF);
    CHECK(kern::blauVon(kern::clBlue) == 0xFF);
    CHECK(kern::gruenVon(kern::clGreen) == 0x80);
    CHECK(kern::farbeAus(0xFF, 0xFF, 0) == kern::clYellow);
    CHECK(kern::farbeAus(0x80, 0x80, 0x80) == kern::clGray);
}
