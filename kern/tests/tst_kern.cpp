// SPDX-License-Identifier: GPL-3.0-or-later
//
// The core's rules, without a toolkit: the same program runs on Linux and,
// cross-built, on Windows (under Wine here).

#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include "kern/cp1252.h"
#include "kern/einstelldatei.h"
#include "kern/einstelldaten.h"
#include "kern/farben.h"
#include "kern/korrektur.h"
#include "kern/lauf.h"
#include "kern/zahlen.h"
#include "kern/zahltext.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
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
        {65, anzeigeMinutenSekunden, "1:05"},
        {60, anzeigeMinutenSekunden, "1:00"},
        {59, anzeigeMinutenSekunden, "0:59"},
        {600, anzeigeMinutenSekunden, "10:00"},
        {0, anzeigeMinutenSekunden, "0:00"},
        {65535, anzeigeMinutenSekunden, "1092:15"},
        {10, anzeigeMinutenSekunden, "0:10"},
        {7, anzeigeSekunden, "     7"},
        {0, anzeigeSekunden, "     0"},
        {42, anzeigeSekunden, "   42"},
        {10, anzeigeSekunden, "   10"},
        {100, anzeigeSekunden, " 100"},
        {999, anzeigeSekunden, " 999"},
        {1000, anzeigeSekunden, "1000"},
        {65535, anzeigeSekunden, "65535"},
        {5, 2, "5"},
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

namespace {

/** The dialog holding @p felder (Edit1 to Edit8) in display mode @p anzeige, sound 2. */
kern::DialogEingaben eingaben(int anzeige, std::array<const char16_t *, 8> felder)
{
    kern::DialogEingaben e;
    e.anzeige = anzeige;
    e.tonsignal = tonWavDateien;
    for (std::size_t i = 0; i < felder.size(); ++i)
        e.feld[i] = felder[i];
    return e;
}

} // namespace

TEST_CASE("entries are taken over with their corrections")
{
    struct Fall
    {
        const char *name;
        int anzeige;
        std::array<const char16_t *, 8> felder;
        std::uint16_t vorb, vorbAb, arbeit, arbeitAb;
        bool korrigiert;
    };
    // Edit1 seconds, Edit2:Edit3 minutes and seconds, Edit4 its threshold;
    // Edit5 to Edit8 the same for the work phase.
    const Fall faelle[] = {
        {"within the limits", 1, {u"x", u"0", u"10", u"3", u"x", u"1", u"0", u"3"}, 10, 3, 60, 3, false},
        {"seconds 0 and 5000", 0, {u"0", u"x", u"x", u"0", u"5000", u"x", u"x", u"0"}, 1, 0, 1000, 0, true},
        {"10:30 becomes 600", 1, {u"", u"10", u"30", u"3", u"", u"1", u"0", u"3"}, 600, 3, 60, 3, true},
        {"0:00 becomes 1", 1, {u"", u"0", u"10", u"3", u"", u"0", u"0", u"0"}, 10, 3, 1, 0, true},
        {"65536 + 30 keeps 30", 0, {u"65566", u"", u"", u"3", u"60", u"", u"", u"3"}, 30, 3, 60, 3, false},
        {"-1 is 65535, cut to 1000", 0, {u"-1", u"", u"", u"3", u"60", u"", u"", u"3"}, 1000, 3, 60, 3, true},
        {"threshold 99 over 30", 0, {u"30", u"", u"", u"99", u"60", u"", u"", u"3"}, 30, 30, 60, 3, true},
        {"threshold -5", 0, {u"30", u"", u"", u"-5", u"60", u"", u"", u"3"}, 30, 0, 60, 3, true},
        {"space before, dollar hex",
         0,
         {u" 10", u"", u"", u"$1E", u"60", u"", u"", u"3"},
         10,
         10,
         60,
         3,
         true},
        {"1:75 is 135 seconds", 1, {u"", u"1", u"75", u"3", u"", u"1", u"-30", u"3"}, 135, 3, 30, 3, false},
        {"mode 2 keeps the durations",
         2,
         {u"x", u"x", u"x", u"3", u"x", u"x", u"x", u"3"},
         20,
         3,
         40,
         3,
         false},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        TEinstellDaten daten;
        daten.VorbSekunden = 20;
        daten.ArbeitSekunden = 40;
        const kern::UebernahmeErgebnis ergebnis =
            kern::datenUebernehmen(daten, eingaben(fall.anzeige, fall.felder));
        CHECK(daten.Anzeige == fall.anzeige);
        CHECK(daten.Tonsignal == tonWavDateien);
        CHECK(daten.VorbSekunden == fall.vorb);
        CHECK(daten.VorbSignalAb == fall.vorbAb);
        CHECK(daten.ArbeitSekunden == fall.arbeit);
        CHECK(daten.ArbeitSignalAb == fall.arbeitAb);
        CHECK(ergebnis.art ==
              (fall.korrigiert ? kern::Uebernahme::Korrigiert : kern::Uebernahme::Uebernommen));
        CHECK(ergebnis.meldung == (fall.korrigiert ? kern::korrekturMeldung() : std::string()));
    }
    CHECK(kern::korrekturMeldung() == "Fehler in den Einstellungsdaten korrigiert!\r\rKontrollieren Sie "
                                      "eventuell die Einstellungen nochmals!");
}

TEST_CASE("a field that is no number ends the taking over there")
{
    struct Fall
    {
        const char *name;
        int anzeige;
        std::array<const char16_t *, 8> felder;
        int feld;
        const char *meldung;
        std::uint16_t vorb, arbeit;
    };
    const Fall faelle[] = {
        {"trailing space",
         0,
         {u"10 ", u"", u"", u"3", u"60", u"", u"", u"3"},
         1,
         "'10 ' ist kein g\xc3\xbcltiger Integerwert",
         7,
         9},
        {"empty work field",
         0,
         {u"10", u"", u"", u"3", u"", u"", u"", u"3"},
         5,
         "'' ist kein g\xc3\xbcltiger Integerwert",
         10,
         9},
        {"minutes before seconds",
         1,
         {u"", u"a", u"b", u"3", u"", u"1", u"0", u"3"},
         2,
         "'a' ist kein g\xc3\xbcltiger Integerwert",
         7,
         9},
        {"umlaut in a threshold",
         0,
         {u"10", u"", u"", u"\u00e4", u"60", u"", u"", u"3"},
         4,
         "'\xc3\xa4' ist kein g\xc3\xbcltiger Integerwert",
         10,
         60},
        {"out of range",
         0,
         {u"2147483648", u"", u"", u"3", u"60", u"", u"", u"3"},
         1,
         "'2147483648' ist kein g\xc3\xbcltiger Integerwert",
         7,
         9},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        TEinstellDaten daten;
        daten.VorbSekunden = 7;
        daten.ArbeitSekunden = 9;
        daten.Anzeige = 5;
        const kern::UebernahmeErgebnis ergebnis =
            kern::datenUebernehmen(daten, eingaben(fall.anzeige, fall.felder));
        CHECK(ergebnis.art == kern::Uebernahme::KeineZahl);
        CHECK(ergebnis.feld == fall.feld);
        CHECK(ergebnis.meldung == fall.meldung);
        // What came before the field stays taken over; the rest keeps its value.
        CHECK(daten.Anzeige == fall.anzeige);
        CHECK(daten.VorbSekunden == fall.vorb);
        CHECK(daten.ArbeitSekunden == fall.arbeit);
    }
}

namespace {

/** A window that writes down what a run asks of it, one line a call. */
class Aufzeichner : public kern::LaufFenster
{
public:
    std::vector<std::string> zeilen;

    void startSperren() override { zeilen.push_back("start gesperrt"); }
    void phaseSetzen(kern::Laufphase phase) override
    {
        const char *namen[] = {"keine", "vorbereitung", "arbeit", "halt"};
        zeilen.push_back(std::string("phase ") + namen[static_cast<int>(phase)]);
    }
    void lichtZeigen(int licht, kern::TColor farbe) override
    {
        zeilen.push_back("licht " + std::to_string(licht) + " " + name(farbe));
    }
    void displayZeigen(const std::string &text, kern::TColor farbe) override
    {
        zeilen.push_back("text '" + text + "' " + name(farbe));
    }
    void lichterGezeigt() override { zeilen.push_back("gezeigt"); }
    void pause(std::uint32_t ms) override { zeilen.push_back("pause " + std::to_string(ms)); }
    void systemTon() override { zeilen.push_back("systemton"); }
    void wavSpielen(const std::string &name) override { zeilen.push_back("wav " + name); }
    void haltErreicht() override { zeilen.push_back("halt erreicht"); }
    void klangVorbereiten() override { zeilen.push_back("klang bereit"); }
    void wachHalten(bool an) override { zeilen.push_back(an ? "wach" : "darf schlafen"); }
    void eingabenZustellen() override { zeilen.push_back("eingaben"); }
    void AmpelReset() override { zeilen.push_back("ampel reset"); }

private:
    static std::string name(kern::TColor farbe)
    {
        switch (farbe) {
        case kern::clRed:
            return "rot";
        case kern::clYellow:
            return "gelb";
        case kern::clGreen:
            return "gruen";
        case kern::clGray:
            return "grau";
        default:
            return std::to_string(farbe);
        }
    }
};

/** The lines of a whole run with @p daten. */
std::vector<std::string> lauf(const TEinstellDaten &daten)
{
    Aufzeichner fenster;
    kern::LaufVorbereitung(fenster, daten);
    kern::LaufArbeit(fenster, daten);
    return fenster.zeilen;
}

/** The lines of a count: its signal when due, its text, its pause. */
void zaehlen(std::vector<std::string> &z, const std::string &text, const char *farbe, bool signal,
             std::uint32_t pause)
{
    if (signal)
        z.push_back("wav signal1.wav");
    z.push_back("text '" + text + "' " + farbe);
    if (pause)
        z.push_back("pause " + std::to_string(pause));
}

} // namespace

TEST_CASE("a run with the defaults, step by step")
{
    TEinstellDaten daten;
    StandardWerte(daten);
    std::vector<std::string> z = {"start gesperrt", "phase vorbereitung", "licht 2 gelb", "licht 1 grau",
                                  "gezeigt"};
    for (int i = 10; i >= 1; --i)
        zaehlen(z, "0:" + std::string(i < 10 ? "0" : "") + std::to_string(i), "gelb", i <= 3,
                i > 4 ? 950 : 800);
    z.insert(z.end(), {"wav signal2.wav", "text 'Los' gruen", "pause 800", "start gesperrt", "phase arbeit",
                       "licht 3 gruen", "licht 2 grau", "gezeigt"});
    for (int i = 59; i >= 1; --i) {
        const std::string text = "0:" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        zaehlen(z, text, i < 3 ? "gelb" : "gruen", i <= 3, 0);
        if (i == 3)
            z.insert(z.end(), {"licht 2 gelb", "gezeigt"});
        z.push_back("pause " + std::to_string(i > 4 ? 950 : 800));
    }
    z.insert(z.end(), {"wav signal3.wav", "phase halt", "text 'Halt' rot", "halt erreicht"});
    const std::vector<std::string> ist = lauf(daten);
    for (std::size_t i = 0; i < std::max(ist.size(), z.size()); ++i) {
        CAPTURE(i);
        REQUIRE(i < ist.size());
        REQUIRE(i < z.size());
        CHECK(ist[i] == z[i]);
    }
}

TEST_CASE("runs at the edges of the settings")
{
    struct Fall
    {
        const char *name;
        std::uint16_t vorb, vorbAb, arbeit, arbeitAb, anzeige, ton;
        std::vector<std::string> arbeitsphase; ///< the lines after "Los"'s pause
    };
    const std::vector<std::string> anfang = {"start gesperrt", "phase arbeit", "licht 3 gruen",
                                             "licht 2 grau", "gezeigt"};
    const std::vector<std::string> ende = {"phase halt", "text 'Halt' rot", "halt erreicht"};
    const auto mit = [&](std::vector<std::string> mitte, std::vector<std::string> schluss) {
        std::vector<std::string> z = anfang;
        z.insert(z.end(), mitte.begin(), mitte.end());
        z.insert(z.end(), schluss.begin(), schluss.end());
        z.insert(z.end(), ende.begin(), ende.end());
        return z;
    };
    const Fall faelle[] = {
        {"one second of work: Halt follows Los", 1, 0, 1, 0, 0, 2,
         mit({"licht 2 gelb", "gezeigt"}, {"wav signal3.wav"})},
        {"no second of work runs as one", 1, 0, 0, 0, 0, 2,
         mit({"licht 2 gelb", "gezeigt"}, {"wav signal3.wav"})},
        {"threshold 1: yellow light at the last count, no yellow digit", 1, 0, 3, 1, 0, 2,
         mit({"text '     2' gruen", "pause 800", "wav signal1.wav", "text '     1' gruen", "licht 2 gelb",
              "gezeigt", "pause 800"},
             {"wav signal3.wav"})},
        {"threshold equal to the work: every count sounds, no yellow", 1, 0, 3, 3, 0, 2,
         mit({"wav signal1.wav", "text '     2' gruen", "pause 800", "wav signal1.wav", "text '     1' gruen",
              "pause 800"},
             {"wav signal3.wav"})},
        {"silent", 1, 0, 2, 1, 2, 0, mit({"text '1' gruen", "licht 2 gelb", "gezeigt", "pause 800"}, {})},
        {"system sound, and any other mode as it", 1, 0, 2, 1, 2, 7,
         mit({"systemton", "text '1' gruen", "licht 2 gelb", "gezeigt", "pause 800"}, {"systemton"})},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        TEinstellDaten daten;
        StandardWerte(daten);
        daten.VorbSekunden = fall.vorb;
        daten.VorbSignalAb = fall.vorbAb;
        daten.ArbeitSekunden = fall.arbeit;
        daten.ArbeitSignalAb = fall.arbeitAb;
        daten.Anzeige = fall.anzeige;
        daten.Tonsignal = fall.ton;
        const std::vector<std::string> ist = lauf(daten);
        const auto los = std::find(ist.begin(), ist.end(), "text 'Los' gruen");
        REQUIRE(los != ist.end());
        CHECK(*(los + 1) == "pause 800");
        CHECK(std::vector<std::string>(los + 2, ist.end()) == fall.arbeitsphase);
    }
}

TEST_CASE("a preparation of 0 shows Los at once")
{
    TEinstellDaten daten;
    StandardWerte(daten);
    daten.VorbSekunden = 0;
    Aufzeichner fenster;
    kern::LaufVorbereitung(fenster, daten);
    CHECK(fenster.zeilen == std::vector<std::string>{"start gesperrt", "phase vorbereitung", "licht 2 gelb",
                                                     "licht 1 grau", "gezeigt", "wav signal2.wav",
                                                     "text 'Los' gruen", "pause 800"});
}

TEST_CASE("pauses and the widest texts of a run")
{
    CHECK(kern::pauseNach(5, 3) == 950);
    CHECK(kern::pauseNach(4, 3) == 800);
    CHECK(kern::pauseNach(0, 0) == 800);
    CHECK(kern::pauseNach(2, 0) == 950);
    CHECK(kern::pauseNach(65535, 65535) == 800);
    TEinstellDaten daten;
    StandardWerte(daten);
    daten.VorbSekunden = 600;
    const std::vector<std::string> texte = kern::laufTexte(daten);
    REQUIRE(texte.size() == 22);
    CHECK(texte[0] == "Los");
    CHECK(texte[1] == "Halt");
    CHECK(texte[2] == "10:00");
    CHECK(texte[11] == "10:09");
    CHECK(texte[12] == "0:50");
    daten.ArbeitSekunden = 1;
    daten.VorbSekunden = 0;
    CHECK(kern::laufTexte(daten).size() == 2);
}

namespace {

/** A settings file in memory, with the failures a real one can have. */
class Attrappe : public kern::EinstellDateiSystem
{
public:
    Fund fund = Fund::Nichts;
    /** After a creation that another copy won, what is found then. */
    Fund fundDanach = Fund::Datei;
    bool lesbar = true;
    std::vector<std::uint8_t> inhalt;
    Anlegen anlegen = Anlegen::Angelegt;
    Schreiben schreibt = Schreiben::Geschrieben;
    std::vector<std::string> aufrufe;

    Fund nachsehen() override
    {
        aufrufe.push_back("nachsehen");
        return fund;
    }
    bool lesen(std::size_t hoechstens, std::vector<std::uint8_t> &bytes) override
    {
        aufrufe.push_back("lesen");
        if (!lesbar)
            return false;
        bytes.assign(inhalt.begin(), inhalt.begin() + long(std::min(hoechstens, inhalt.size())));
        return true;
    }
    void resteEntfernen() override { aufrufe.push_back("reste"); }
    Anlegen neuAnlegen(const EinstellBild &bild) override
    {
        aufrufe.push_back("anlegen");
        if (anlegen == Anlegen::Angelegt)
            inhalt.assign(bild.begin(), bild.end());
        if (anlegen == Anlegen::Vergeben)
            fund = fundDanach;
        return anlegen;
    }
    Schreiben schreiben(const EinstellBild &bild) override
    {
        aufrufe.push_back("schreiben");
        if (schreibt == Schreiben::Geschrieben) {
            inhalt.resize(std::max(inhalt.size(), bild.size()));
            std::copy(bild.begin(), bild.end(), inhalt.begin());
        }
        return schreibt;
    }
};

using Box = kern::DateiMeldung::Box;
const std::string kNichtGeoeffnet = "Die Einstellungs-Datei\rkonnte nicht ge\xc3\xb6"
                                    "ffnet werden!";

} // namespace

TEST_CASE("loading the settings file")
{
    TEinstellDaten daten;
    StandardWerte(daten);
    Attrappe datei;
    SUBCASE("no file: the defaults, no message")
    {
        const kern::DateiMeldung m = kern::einstellungenLaden(daten, datei, true);
        CHECK(m.box == Box::Keine);
        CHECK(datei.aufrufe == std::vector<std::string>{"nachsehen"});
        CHECK(daten.VorbSekunden == 10);
    }
    SUBCASE("a whole file of 800 bytes: its first 768 are the record")
    {
        datei.fund = kern::EinstellDateiSystem::Fund::Datei;
        datei.inhalt.assign(800, 0);
        datei.inhalt[0] = 90;
        CHECK(kern::einstellungenLaden(daten, datei, true).box == Box::Keine);
        CHECK(daten.VorbSekunden == 90);
        CHECK(daten.WavSignal1.Laenge == 0);
    }
    SUBCASE("a name that cannot be looked up is tried, and cannot be opened")
    {
        datei.fund = kern::EinstellDateiSystem::Fund::Unklar;
        datei.lesbar = false;
        const kern::DateiMeldung m = kern::einstellungenLaden(daten, datei, true);
        CHECK(m.box == Box::Fehler);
        CHECK(m.text == kNichtGeoeffnet);
        CHECK(daten.VorbSekunden == 10);
    }
    SUBCASE("ten bytes: the first five numbers, then the read error")
    {
        datei.fund = kern::EinstellDateiSystem::Fund::Datei;
        datei.inhalt = {0x5A, 0, 1, 0, 2, 0, 0x5A, 0, 5, 0};
        const kern::DateiMeldung m = kern::einstellungenLaden(daten, datei, true);
        CHECK(m.box == Box::Standard);
        CHECK(m.text == "Stream-Lesefehler");
        CHECK(daten.TimerFaktor == 5);
        CHECK(daten.Anzeige == anzeigeMinutenSekunden);
    }
    SUBCASE("no settings folder: the error box, nothing looked at")
    {
        const kern::DateiMeldung m = kern::einstellungenLaden(daten, datei, false);
        CHECK(m.box == Box::Fehler);
        CHECK(m.text == kNichtGeoeffnet);
        CHECK(datei.aufrufe.empty());
    }
}

TEST_CASE("saving the settings file")
{
    using Anlegen = kern::EinstellDateiSystem::Anlegen;
    using Schreiben = kern::EinstellDateiSystem::Schreiben;
    using Fund = kern::EinstellDateiSystem::Fund;
    struct Fall
    {
        const char *name;
        Fund fund;
        Anlegen anlegen;
        Fund fundDanach;
        Schreiben schreibt;
        Box box;
        std::string text;
        std::vector<std::string> aufrufe;
    };
    const std::string nichtGespeichert = " Fehler beim Speichern von: \r/x/Einstell.DAT";
    const std::string nichtErzeugt = "Fehler beim Erzeugen einer neuen Einstellungs-Datei!";
    const Fall faelle[] = {
        {"new file",
         Fund::Nichts,
         Anlegen::Angelegt,
         Fund::Datei,
         Schreiben::Geschrieben,
         Box::Keine,
         "",
         {"reste", "nachsehen", "anlegen"}},
        {"cannot be created",
         Fund::Nichts,
         Anlegen::NichtErzeugt,
         Fund::Datei,
         Schreiben::Geschrieben,
         Box::Hinweis,
         nichtErzeugt,
         {"reste", "nachsehen", "anlegen"}},
        {"disk full while creating",
         Fund::Nichts,
         Anlegen::NichtGeschrieben,
         Fund::Datei,
         Schreiben::Geschrieben,
         Box::Standard,
         "Stream-Schreibfehler",
         {"reste", "nachsehen", "anlegen"}},
        {"another copy created it first",
         Fund::Nichts,
         Anlegen::Vergeben,
         Fund::Datei,
         Schreiben::Geschrieben,
         Box::Keine,
         "",
         {"reste", "nachsehen", "anlegen", "nachsehen", "schreiben"}},
        {"taken by a link to nowhere",
         Fund::Nichts,
         Anlegen::Vergeben,
         Fund::Nichts,
         Schreiben::Geschrieben,
         Box::Hinweis,
         nichtErzeugt,
         {"reste", "nachsehen", "anlegen", "nachsehen"}},
        {"existing file written in place",
         Fund::Datei,
         Anlegen::Angelegt,
         Fund::Datei,
         Schreiben::Geschrieben,
         Box::Keine,
         "",
         {"reste", "nachsehen", "schreiben"}},
        {"existing file that cannot be opened",
         Fund::Datei,
         Anlegen::Angelegt,
         Fund::Datei,
         Schreiben::NichtGeoeffnet,
         Box::Hinweis,
         nichtGespeichert,
         {"reste", "nachsehen", "schreiben"}},
        {"disk full writing in place",
         Fund::Unklar,
         Anlegen::Angelegt,
         Fund::Datei,
         Schreiben::NichtGeschrieben,
         Box::Standard,
         "Stream-Schreibfehler",
         {"reste", "nachsehen", "schreiben"}},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        TEinstellDaten daten;
        StandardWerte(daten);
        Attrappe datei;
        datei.fund = fall.fund;
        datei.anlegen = fall.anlegen;
        datei.fundDanach = fall.fundDanach;
        datei.schreibt = fall.schreibt;
        if (fall.fund == Fund::Datei)
            datei.inhalt.assign(800, 0xEE);
        const kern::DateiMeldung m = kern::einstellungenSpeichern(daten, datei, true, "/x/Einstell.DAT");
        CHECK(m.box == fall.box);
        CHECK(m.text == fall.text);
        CHECK(datei.aufrufe == fall.aufrufe);
        if (fall.box == Box::Keine) {
            REQUIRE(datei.inhalt.size() >= kBildGroesse);
            CHECK(std::equal(datei.inhalt.begin(), datei.inhalt.begin() + long(kBildGroesse),
                             alsBild(daten).begin()));
            if (fall.fund == Fund::Datei)
                CHECK(datei.inhalt.size() == 800);
        }
    }
    TEinstellDaten daten;
    Attrappe datei;
    const kern::DateiMeldung ohneOrdner = kern::einstellungenSpeichern(daten, datei, false, "Einstell.DAT");
    CHECK(ohneOrdner.box == Box::Hinweis);
    CHECK(ohneOrdner.text == " Fehler beim Speichern von: \rEinstell.DAT");
    CHECK(datei.aufrufe.empty());
}

namespace {

/** An event loop that writes down what is posted to it and runs it only when told. */
class Schleife : public kern::Ereignisschleife
{
public:
    std::vector<std::function<void()>> gepostet;
    void nachreichen(std::function<void()> schritt) override { gepostet.push_back(std::move(schritt)); }
    void fehlerZeigen(std::exception_ptr) noexcept override {}
};

/** A window whose pause fails at the @p n-th call, and whose hand-over of input may fail too. */
class Stoerung : public Aufzeichner
{
public:
    int pauseBrichtBei = 0;
    bool eingabenBrechen = false;
    void pause(std::uint32_t ms) override
    {
        Aufzeichner::pause(ms);
        if (--pauseBrichtBei == 0)
            throw std::runtime_error("pause");
    }
    void eingabenZustellen() override
    {
        Aufzeichner::eingabenZustellen();
        if (eingabenBrechen)
            throw std::runtime_error("eingaben");
    }
};

} // namespace

TEST_CASE("a whole run from Start: its frame around the counts")
{
    TEinstellDaten daten;
    StandardWerte(daten);
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Aufzeichner fenster;
    kern::LaufStarten(fenster, daten, rueckhalt);
    const std::vector<std::string> zaehlung = lauf(daten);
    REQUIRE(fenster.zeilen.size() == zaehlung.size() + 5);
    CHECK(fenster.zeilen[0] == "klang bereit");
    CHECK(fenster.zeilen[1] == "wach");
    CHECK(std::equal(zaehlung.begin(), zaehlung.end(), fenster.zeilen.begin() + 2));
    const std::vector<std::string> ende(fenster.zeilen.end() - 4, fenster.zeilen.end());
    CHECK(ende == std::vector<std::string>{"halt erreicht", "darf schlafen", "eingaben", "ampel reset"});
    CHECK_FALSE(rueckhalt.imLauf());
}

TEST_CASE("what comes during a run waits, and the lights are reset once it is over")
{
    TEinstellDaten daten;
    StandardWerte(daten);
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    /** Holds a handler at the hand-over of input, as a click made during the run does. */
    class MitKlick : public Aufzeichner
    {
    public:
        explicit MitKlick(kern::Rueckhalt &r) : m_r(r) {}
        void eingabenZustellen() override
        {
            Aufzeichner::eingabenZustellen();
            zeilen.push_back(m_r.imLauf() ? "im lauf" : "nicht im lauf");
            m_r.nachDemLauf(nullptr, [this] { zeilen.push_back("klick"); });
        }
        void AmpelReset() override
        {
            Aufzeichner::AmpelReset();
            zeilen.push_back(m_r.imLauf() ? "im lauf" : "nicht im lauf");
        }

    private:
        kern::Rueckhalt &m_r;
    } fenster(rueckhalt);
    kern::LaufStarten(fenster, daten, rueckhalt);
    const std::vector<std::string> ende(fenster.zeilen.end() - 4, fenster.zeilen.end());
    CHECK(ende == std::vector<std::string>{"eingaben", "im lauf", "ampel reset", "nicht im lauf"});
    // Posted at the run's end, run only by the event loop.
    REQUIRE(schleife.gepostet.size() == 1);
    schleife.gepostet.front()();
    CHECK(fenster.zeilen.back() == "klick");
}

TEST_CASE("a run broken off: the window comes back, the first error is passed on")
{
    TEinstellDaten daten;
    StandardWerte(daten);
    struct Fall
    {
        const char *name;
        int pauseBrichtBei;
        bool eingabenBrechen;
        const char *fehler;
    };
    const Fall faelle[] = {
        {"a pause fails", 3, false, "pause"},
        {"the hand-over fails", 0, true, "eingaben"},
        {"both: the first counts", 1, true, "pause"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        Schleife schleife;
        kern::Rueckhalt rueckhalt(schleife);
        Stoerung fenster;
        fenster.pauseBrichtBei = fall.pauseBrichtBei;
        fenster.eingabenBrechen = fall.eingabenBrechen;
        std::string fehler;
        try {
            kern::LaufStarten(fenster, daten, rueckhalt);
        } catch (const std::runtime_error &e) {
            fehler = e.what();
        }
        CHECK(fehler == fall.fehler);
        const std::vector<std::string> ende(fenster.zeilen.end() - 3, fenster.zeilen.end());
        CHECK(ende == std::vector<std::string>{"darf schlafen", "eingaben", "ampel reset"});
        CHECK_FALSE(rueckhalt.imLauf());
        // Broken off within the counts, "Halt" never came.
        const bool halt =
            std::find(fenster.zeilen.begin(), fenster.zeilen.end(), "halt erreicht") != fenster.zeilen.end();
        CHECK(halt == (fall.pauseBrichtBei == 0));
    }
}

TEST_CASE("the reset timer's period")
{
    const std::pair<std::uint16_t, std::uint32_t> faelle[] = {
        {0, 0}, {1, 2000}, {2, 4000}, {5, 10000}, {65535, 131070000}};
    for (const auto &[faktor, ms] : faelle) {
        TEinstellDaten daten;
        daten.TimerFaktor = faktor;
        CHECK(kern::resetZeit(daten) == ms);
    }
}
