// SPDX-License-Identifier: GPL-3.0-or-later
//
// The password's rules: what the field makes of a typed text, what a
// setting may hold, and the check against the stored hash through a hash
// method that records what it is asked.

#include <doctest/doctest.h>

#include "kern/passwort.h"
#include "kern/passworthash.h"

#include <string>
#include <vector>

using kern::PasswortMangel;
using kern::Pruefung;

namespace {

std::u16string einmal(char32_t zeichen)
{
    std::u16string text;
    if (zeichen < 0x10000) {
        text.push_back(char16_t(zeichen));
    } else {
        text.push_back(char16_t(0xD800 + ((zeichen - 0x10000) >> 10)));
        text.push_back(char16_t(0xDC00 + ((zeichen - 0x10000) & 0x3FF)));
    }
    return text;
}

std::u32string klein(char32_t zeichen)
{
    const kern::KleinZeichen k = kern::kleinZeichen(zeichen);
    return std::u32string(k.zeichen, k.zeichen + k.laenge);
}

} // namespace

TEST_CASE("a typed letter becomes what the field makes of it")
{
    struct Fall
    {
        const char *name;
        char32_t zeichen;
        std::u32string erwartet;
    };
    const Fall faelle[] = {
        {"capital A", U'A', U"a"},
        {"Z, the last capital of ASCII", U'Z', U"z"},
        {"@ just before A", U'@', U"@"},
        {"[ just after Z", U'[', U"["},
        {"small a", U'a', U"a"},
        {"digit", U'7', U"7"},
        {"\xc3\x84", 0xC4, U"\u00E4"},
        {"\xc3\x96", 0xD6, U"\u00F6"},
        {"\xc3\x9c", 0xDC, U"\u00FC"},
        {"\xc3\x9f stays, it has no small letter of its own", 0xDF, U"\u00DF"},
        {"capital sharp s", 0x1E9E, U"\u00DF"},
        {"multiplication sign between the Latin-1 capitals", 0xD7, U"\u00D7"},
        {"dotted I: i and a combining dot", 0x130, U"i\u0307"},
        {"dotless i stays", 0x131, U"\u0131"},
        {"Latin pairs alternate: A with macron", 0x100, U"\u0101"},
        {"its small letter stays", 0x101, U"\u0101"},
        {"Y with diaeresis, far from its small letter", 0x178, U"\u00FF"},
        {"capital sigma", 0x3A3, U"\u03C3"},
        {"final sigma stays", 0x3C2, U"\u03C2"},
        {"Greek alpha with tonos", 0x386, U"\u03AC"},
        {"Cyrillic Ya", 0x42F, U"\u044F"},
        {"Cyrillic Io", 0x401, U"\u0451"},
        {"Cyrillic Zhe with breve, pairs behind Io", 0x4C1, U"\u04C2"},
        {"Georgian Mtavruli", 0x1C90, U"\u10D0"},
        {"Kelvin sign", 0x212A, U"k"},
        {"Roman numeral one", 0x2160, U"\u2170"},
        {"fullwidth A", 0xFF21, U"\uFF41"},
        {"Deseret long I, beyond the first plane", 0x10400, U"\U00010428"},
        {"Adlam capital Alif, the last capital", 0x1E921, U"\U0001E943"},
        {"unassigned", 0x378, U"\u0378"},
        {"noncharacter", 0xFFFF, U"\uFFFF"},
        {"surrogate", 0xD800, std::u32string(1, char32_t(0xD800))},
        {"private use", 0xE000, U"\uE000"},
        {"last code point", 0x10FFFF, U"\U0010FFFF"},
        {"beyond the last code point", 0x110000, std::u32string(1, char32_t(0x110000))},
    };
    for (const Fall &fall : faelle) {
        const std::string name = fall.name;
        CAPTURE(name);
        CHECK(klein(fall.zeichen) == fall.erwartet);
    }
}

TEST_CASE("a typed text is lowered code point by code point, lone halves as Qt's field has them")
{
    struct Fall
    {
        const char *name;
        std::u16string text;
        std::u16string erwartet;
    };
    const char16_t halbHoch = 0xD801;
    const char16_t halbTief = 0xDC00;
    const Fall faelle[] = {
        {"empty", u"", u""},
        {"German", u"GR\u00DC\u1E9EE", u"gr\u00FC\u00DFe"},
        {"no context: every sigma alike", u"\u039F\u0394\u03A5\u03A3\u03A3\u0395\u03A5\u03A3",
         u"\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03C5\u03C3"},
        {"dotted I grows by a unit", u"\u0130X", u"i\u0307x"},
        {"a pair of a capital", u"A\U00010400", u"a\U00010428"},
        {"a byte order mark is a character like any other", u"\uFEFFA\uFFFE", u"\uFEFFa\uFFFE"},
        {"nothing changes: every half stays", std::u16string{halbTief, u'a', halbHoch, u'b'},
         std::u16string{halbTief, u'a', halbHoch, u'b'}},
        {"halves before the first change stay", std::u16string{halbTief, u'a', halbHoch, u'B'},
         std::u16string{halbTief, u'a', halbHoch, u'b'}},
        {"behind it a lone low half becomes U+FFFD", std::u16string{u'A', halbTief, u'b'},
         std::u16string{u'a', 0xFFFD, u'b'}},
        {"and a high half before no low one",
         std::u16string{u'Q', halbHoch, u'q', halbHoch, halbHoch, halbTief},
         std::u16string{u'q', 0xFFFD, u'q', 0xFFFD, halbHoch, 0xDC28}},
        {"high halves at the very end stay", std::u16string{u'A', halbHoch, halbHoch},
         std::u16string{u'a', halbHoch, halbHoch}},
        {"a low half at the end does not", std::u16string{u'A', halbTief}, std::u16string{u'a', 0xFFFD}},
    };
    for (const Fall &fall : faelle) {
        const std::string name = fall.name;
        CAPTURE(name);
        CHECK(kern::kleinSchreiben(fall.text) == fall.erwartet);
        CHECK(kern::kleinGeschrieben(fall.text) == (fall.text == fall.erwartet));
    }
}

TEST_CASE("the classes the setting refuses")
{
    CHECK(kern::steuerzeichen(0));
    CHECK(kern::steuerzeichen(0x1F));
    CHECK_FALSE(kern::steuerzeichen(0x20));
    CHECK_FALSE(kern::steuerzeichen(0x7E));
    CHECK(kern::steuerzeichen(0x7F));
    CHECK(kern::steuerzeichen(0x9F));
    CHECK_FALSE(kern::steuerzeichen(0xA0));
    CHECK_FALSE(kern::steuerzeichen(0x2028)); // a separator, not a control character

    for (const char32_t zeichen : {0xFDD0u, 0xFDEFu, 0xFFFEu, 0xFFFFu, 0x1FFFEu, 0x10FFFFu}) {
        CAPTURE(zeichen);
        CHECK(kern::nichtzeichen(zeichen));
        CHECK(kern::nichtVergeben(zeichen));
    }
    for (const char32_t zeichen : {0xFDCFu, 0xFDF0u, 0xFFFDu, 0x1FFFDu, 0x110000u}) {
        CAPTURE(zeichen);
        CHECK_FALSE(kern::nichtzeichen(zeichen));
    }
    struct Fall
    {
        char32_t zeichen;
        bool frei;
    };
    const Fall faelle[] = {
        {0x377, false},  {0x378, true},     {0x379, true},    {0x37A, false},
        {0x20C0, false}, // the som sign, 14.0
        {0x20C1, true},  {0x1E9E, false},   {0xE000, false},  {0xF8FF, false},
        {0x50000, true}, {0x10FFFD, false}, {0x110000, true}, {0xE01EF, false},
        {0xE01F0, true}, {0x1F6DD, false}, // 14.0
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.zeichen);
        CHECK(kern::nichtVergeben(fall.zeichen) == fall.frei);
    }
}

TEST_CASE("what a password setting may hold, and the message when it may not")
{
    struct Fall
    {
        const char *name;
        std::u16string passwort;
        PasswortMangel mangel;
    };
    const std::u16string langes(kern::kPasswortHoechstens, u'a');
    // 255 times two bytes and one: 511 bytes of UTF-8 in 256 units.
    const std::u16string umlaute = std::u16string(255, u'\u00E4') + u"a";
    // 127 times four bytes and three: 511 bytes in 254 units.
    std::u16string vierer;
    for (int i = 0; i < 127; ++i)
        vierer += einmal(0x10428);
    const Fall faelle[] = {
        {"six small letters", u"kreide", PasswortMangel::Keiner},
        {"umlauts, \xc3\x9f, digits, signs", u"gr\u00FC\u00DF 1-2!", PasswortMangel::Keiner},
        {"beyond the first plane", u"\U00010428", PasswortMangel::Keiner},
        {"private use", u"\uE000", PasswortMangel::Keiner},
        {"empty", u"", PasswortMangel::Leer},
        {"line feed", u"a\nb", PasswortMangel::Zeilenumbruch},
        {"carriage return", u"a\r", PasswortMangel::Zeilenumbruch},
        {"line separator", u"\u2028", PasswortMangel::Zeilenumbruch},
        {"paragraph separator", u"x\u2029", PasswortMangel::Zeilenumbruch},
        {"NUL", std::u16string(1, u'\0'), PasswortMangel::Nullzeichen},
        {"tab", u"a\tb", PasswortMangel::Steuerzeichen},
        {"escape", u"\x1b[A", PasswortMangel::Steuerzeichen},
        {"DEL", u"a\x7f", PasswortMangel::Steuerzeichen},
        {"C1 control", u"a\u0085", PasswortMangel::Steuerzeichen},
        {"lone low half", std::u16string{u'a', char16_t(0xDC00)}, PasswortMangel::Surrogat},
        {"high half at the end", std::u16string{u'a', char16_t(0xD801)}, PasswortMangel::Surrogat},
        {"two high halves", std::u16string{char16_t(0xD801), char16_t(0xD801), char16_t(0xDC00)},
         PasswortMangel::Surrogat},
        {"unassigned", u"a\u0378", PasswortMangel::NichtVergeben},
        {"noncharacter", u"\uFFFF", PasswortMangel::NichtVergeben},
        {"unassigned beyond the first plane", u"\U00050000", PasswortMangel::NichtVergeben},
        {"noncharacter at the very end", u"\U0010FFFF", PasswortMangel::NichtVergeben},
        {"a capital", u"Kreide", PasswortMangel::Grossbuchstabe},
        {"capital sharp s", u"\u1E9E", PasswortMangel::Grossbuchstabe},
        {"dotted I", u"\u0130", PasswortMangel::Grossbuchstabe},
        {"capital beyond the first plane", u"\U00010400", PasswortMangel::Grossbuchstabe},
        {"final sigma is small", u"\u03C2", PasswortMangel::Keiner},
        {"the longest", langes, PasswortMangel::Keiner},
        {"one byte more", langes + u"a", PasswortMangel::ZuLang},
        {"511 bytes in umlauts", umlaute, PasswortMangel::Keiner},
        {"512 bytes in umlauts", umlaute + u"a", PasswortMangel::ZuLang},
        {"four bytes in a pair", vierer + u"abc", PasswortMangel::Keiner},
        {"four bytes in a pair, one more", vierer + u"abcd", PasswortMangel::ZuLang},
        // The first rule named wins, not the first character.
        {"a capital before a tab", u"A\t", PasswortMangel::Steuerzeichen},
        {"a tab before a line break", u"\t\n", PasswortMangel::Zeilenumbruch},
        {"NUL after a control", std::u16string{u'\x01', u'\0'}, PasswortMangel::Nullzeichen},
        {"unassigned before half a pair", std::u16string{char16_t(0x378), char16_t(0xDC00)},
         PasswortMangel::NichtVergeben},
        {"half a pair before unassigned", std::u16string{char16_t(0xDC00), char16_t(0x378)},
         PasswortMangel::Surrogat},
        {"too long and a capital", std::u16string(600, u'A'), PasswortMangel::Grossbuchstabe},
    };
    for (const Fall &fall : faelle) {
        const std::string name = fall.name;
        CAPTURE(name);
        CHECK(kern::passwortMangel(fall.passwort) == fall.mangel);
    }

    struct Text
    {
        PasswortMangel mangel;
        const char *meldung;
    };
    const Text texte[] = {
        {PasswortMangel::Keiner, ""},
        {PasswortMangel::Leer, "Das Passwort darf nicht leer sein."},
        {PasswortMangel::Zeilenumbruch, "Das Passwort darf keinen Zeilenumbruch enthalten."},
        {PasswortMangel::Nullzeichen, "Das Passwort darf kein Nullzeichen (NUL) enthalten: Es lie\xc3\x9f"
                                      "e sich nie eingeben."},
        {PasswortMangel::Steuerzeichen, "Das Passwort darf keine Steuerzeichen enthalten (wie Tabulator, "
                                        "Escape oder DEL): Das Eingabefeld nimmt keines an, es k\xc3\xb6"
                                        "nnte nie passen."},
        {PasswortMangel::Surrogat, "Das Passwort darf keine halbe UTF-16-Folge (Surrogat) enthalten: Das "
                                   "Eingabefeld nimmt sie nicht an, es k\xc3\xb6"
                                   "nnte nie passen."},
        {PasswortMangel::NichtVergeben,
         "Das Passwort darf kein Zeichen, das Unicode nicht vergibt, enthalten "
         "(auch kein Nichtzeichen wie U+FFFF): Das Eingabefeld nimmt keines an, "
         "es k\xc3\xb6"
         "nnte nie passen."},
        {PasswortMangel::Grossbuchstabe, "Das Passwort darf keine Gro\xc3\x9f"
                                         "buchstaben enthalten: Das Eingabefeld macht aus jedem Gro\xc3\x9f"
                                         "buchstaben einen kleinen, es k\xc3\xb6"
                                         "nnte nie passen."},
        {PasswortMangel::ZuLang, "Das Passwort darf h\xc3\xb6"
                                 "chstens 511 Bytes lang sein."},
    };
    for (const Text &text : texte) {
        CAPTURE(int(text.mangel));
        CHECK(kern::mangelText(text.mangel) == text.meldung);
    }
}

namespace {

/** A hash method that hashes by writing "$t$" and the text, and records each call. */
class AufzeichnendesHashSystem : public kern::PasswortHashSystem
{
public:
    struct Aufruf
    {
        std::string art;
        std::string klartext;
        std::string hash; ///< the stored hash a check got; the cost for a new hash
    };
    std::vector<Aufruf> aufrufe;
    /** What hashBilden gives; by default "$t$" and the text. */
    std::string neuerHash = "\x01";
    /** Stored hashes the method cannot use. */
    std::vector<std::string> unbrauchbar;

    std::string hashBilden(const char *klartext, std::size_t laenge, unsigned long kosten) override
    {
        aufrufe.push_back({"bilden", std::string(klartext, laenge), std::to_string(kosten)});
        return neuerHash == "\x01" ? "$t$" + std::string(klartext, laenge) : neuerHash;
    }

    Vergleich pruefen(const char *klartext, std::size_t laenge, const std::string &gespeicherterHash) override
    {
        aufrufe.push_back({"pruefen", std::string(klartext, laenge), gespeicherterHash});
        for (const std::string &hash : unbrauchbar)
            if (hash == gespeicherterHash)
                return Vergleich::Unbrauchbar;
        return kern::gleichInKonstanterZeit("$t$" + std::string(klartext, laenge), gespeicherterHash)
                   ? Vergleich::Gleich
                   : Vergleich::Ungleich;
    }
};

Pruefung vergleichen(AufzeichnendesHashSystem &system, const std::string &eingabe, const std::string &hash)
{
    return kern::passwortVergleichen(system, eingabe.data(), eingabe.size(), hash);
}

} // namespace

TEST_CASE("a typed password is checked against the stored hash through the system's method")
{
    struct Fall
    {
        const char *name;
        std::string eingabe;
        std::string hash;
        Pruefung erwartet;
        /** What the method was asked to hash; "-" for no call at all. */
        std::string gefragt;
    };
    const std::string langes(kern::kPasswortHoechstens, 'a');
    const Fall faelle[] = {
        {"right", "kreide", "$t$kreide", Pruefung::Richtig, "kreide"},
        {"wrong", "kreidf", "$t$kreide", Pruefung::Falsch, "kreidf"},
        {"a prefix of it", "kreid", "$t$kreide", Pruefung::Falsch, "kreid"},
        {"longer", "kreide!", "$t$kreide", Pruefung::Falsch, "kreide!"},
        {"capitals are other bytes", "Kreide", "$t$kreide", Pruefung::Falsch, "Kreide"},
        {"empty entry", "", "$t$kreide", Pruefung::Falsch, ""},
        {"the longest", langes, "$t$" + langes, Pruefung::Richtig, langes},
        // The method never gets what no password can be, only an empty text.
        {"one byte too long", langes + "a", "$t$" + langes + "a", Pruefung::Falsch, ""},
        {"holding a NUL", std::string("krei\0de", 7), "$t$krei", Pruefung::Falsch, ""},
        {"an empty text matching does not make it right", std::string("\0", 1), "$t$", Pruefung::Falsch, ""},
        {"empty hash", "", "", Pruefung::NichtVerstanden, "-"},
        {"no $ in front", "kreide", "t$kreide", Pruefung::NichtVerstanden, "-"},
        {"a colon", "kreide", "$t$krei:de", Pruefung::NichtVerstanden, "-"},
        {"a line break", "kreide", "$t$kreide\n$t$x", Pruefung::NichtVerstanden, "-"},
        {"a NUL", "kreide", std::string("$t$kreide\0", 10), Pruefung::NichtVerstanden, "-"},
        {"unusable for the method", "kreide", "$q$kreide", Pruefung::NichtVerstanden, "kreide"},
        {"unusable, and the entry too long", langes + "a", "$q$kreide", Pruefung::NichtVerstanden, ""},
    };
    for (const Fall &fall : faelle) {
        const std::string name = fall.name;
        CAPTURE(name);
        AufzeichnendesHashSystem system;
        system.unbrauchbar = {"$q$kreide"};
        CHECK(vergleichen(system, fall.eingabe, fall.hash) == fall.erwartet);
        if (fall.gefragt == "-") {
            CHECK(system.aufrufe.empty());
        } else {
            REQUIRE(system.aufrufe.size() == 1);
            CHECK(system.aufrufe[0].art == "pruefen");
            CHECK(system.aufrufe[0].klartext == fall.gefragt);
            CHECK(system.aufrufe[0].hash == fall.hash);
        }
    }
}

TEST_CASE("a new hash is the system's, and only one a check understands")
{
    AufzeichnendesHashSystem system;
    const std::string passwort = "kreide";
    CHECK(kern::passwortHashBilden(system, passwort.data(), passwort.size(), 3) == "$t$kreide");
    REQUIRE(system.aufrufe.size() == 1);
    CHECK(system.aufrufe[0].art == "bilden");
    CHECK(system.aufrufe[0].klartext == "kreide");
    CHECK(system.aufrufe[0].hash == "3");
    // It is read back as it was made.
    const std::string hash = kern::passwortHashBilden(system, passwort.data(), passwort.size(), 0);
    CHECK(vergleichen(system, "kreide", hash) == Pruefung::Richtig);

    struct Fall
    {
        const char *name;
        std::string antwort;
    };
    const Fall faelle[] = {
        {"failed", ""},        {"an error marker", "*0"},   {"no $ in front", "y$abc"},
        {"a colon", "$y$a:b"}, {"a line break", "$y$a\nb"},
    };
    for (const Fall &fall : faelle) {
        const std::string name = fall.name;
        CAPTURE(name);
        system.neuerHash = fall.antwort;
        CHECK(kern::passwortHashBilden(system, passwort.data(), passwort.size(), 0).empty());
    }
    system.aufrufe.clear();
    system.neuerHash = "\x01";
    const std::string zuLang(kern::kPasswortHoechstens + 1, 'a');
    CHECK(kern::passwortHashBilden(system, zuLang.data(), zuLang.size(), 0).empty());
    const std::string mitNul("a\0b", 3);
    CHECK(kern::passwortHashBilden(system, mitNul.data(), mitNul.size(), 0).empty());
    CHECK(system.aufrufe.empty());
}

TEST_CASE("the setting's text: one hash between blank lines and comments")
{
    struct Fall
    {
        const char *name;
        std::string inhalt;
        /** The hash found; empty where there is none. */
        std::string hash;
        /** Why there is none. */
        Pruefung zustand;
    };
    const std::string kommentar = "# " + std::string(kern::kEinstellungHoechstens - 7, '-') + "\n";
    const Fall faelle[] = {
        {"empty", "", "", Pruefung::NichtEingerichtet},
        {"blank lines and comments", "\n  \n# $y$nicht\n\t#\n\r\n", "", Pruefung::NichtEingerichtet},
        {"a comment after blanks", "  #$y$abc", "", Pruefung::NichtEingerichtet},
        {"the hash alone", "$y$abc", "$y$abc", {}},
        {"with a line break", "$y$abc\n", "$y$abc", {}},
        {"among comments, white space around", "# Passwort\n\n \t$y$abc \r\n# Ende\n", "$y$abc", {}},
        {"white space inside stays", "$y$a b", "$y$a b", {}},
        {"two hashes", "$y$abc\n$y$def\n", "", Pruefung::NichtVerstanden},
        {"no $ in front", "yabc\n", "", Pruefung::NichtVerstanden},
        {"a colon", "$y$a:b\n", "", Pruefung::NichtVerstanden},
        {"a NUL", std::string("$y$a\0b\n", 7), "", Pruefung::NichtVerstanden},
        {"the longest", kommentar + "$y$a", "$y$a", {}},
        {"one byte longer", kommentar + "$y$ab", "", Pruefung::NichtVerstanden},
    };
    REQUIRE((kommentar + "$y$a").size() == kern::kEinstellungHoechstens);
    for (const Fall &fall : faelle) {
        const std::string name = fall.name;
        CAPTURE(name);
        const kern::HashEinstellung einstellung = kern::hashEinstellungAuslegen(fall.inhalt);
        CHECK(einstellung.hash == fall.hash);
        if (fall.hash.empty())
            CHECK(einstellung.zustand == fall.zustand);
    }
}

TEST_CASE("hashes are equal only byte for byte, whatever their lengths")
{
    CHECK(kern::gleichInKonstanterZeit("", ""));
    CHECK(kern::gleichInKonstanterZeit("$y$abc", "$y$abc"));
    CHECK_FALSE(kern::gleichInKonstanterZeit("$y$abc", "$y$abd"));
    CHECK_FALSE(kern::gleichInKonstanterZeit("$y$abc", "$y$ab"));
    CHECK_FALSE(kern::gleichInKonstanterZeit("$y$ab", "$y$abc"));
    CHECK_FALSE(kern::gleichInKonstanterZeit(std::string("$y$ab\0", 6), "$y$ab"));
    CHECK_FALSE(kern::gleichInKonstanterZeit("", "x"));
}
