// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/passwort.h"

#include "kern/unicode_tabelle.h"

#include <algorithm>
#include <iterator>

namespace kern {

namespace {

constexpr char32_t kHoechstesZeichen = 0x10FFFF;

bool hoheHaelfte(char16_t einheit)
{
    return einheit >= 0xD800 && einheit <= 0xDBFF;
}

bool tiefeHaelfte(char16_t einheit)
{
    return einheit >= 0xDC00 && einheit <= 0xDFFF;
}

/** Walks a UTF-16 text code point by code point; a lone half is a code point of its own. */
class Zeichenweise
{
public:
    explicit Zeichenweise(std::u16string_view text) : m_text(text) {}

    bool ende() const { return m_stelle >= m_text.size(); }
    std::size_t stelle() const { return m_stelle; }

    /** The next code point; @p paar tells whether it was a whole pair. */
    char32_t naechstes(bool &paar)
    {
        const char16_t einheit = m_text[m_stelle++];
        paar = hoheHaelfte(einheit) && m_stelle < m_text.size() && tiefeHaelfte(m_text[m_stelle]);
        if (!paar)
            return einheit;
        const char16_t tief = m_text[m_stelle++];
        return 0x10000 + ((char32_t(einheit) - 0xD800) << 10) + (char32_t(tief) - 0xDC00);
    }

private:
    std::u16string_view m_text;
    std::size_t m_stelle = 0;
};

std::size_t utf16Laenge(char32_t zeichen)
{
    return zeichen >= 0x10000 ? 2 : 1;
}

void anhaengen(std::u16string &text, char32_t zeichen)
{
    if (zeichen < 0x10000) {
        text.push_back(char16_t(zeichen));
        return;
    }
    zeichen -= 0x10000;
    text.push_back(char16_t(0xD800 + (zeichen >> 10)));
    text.push_back(char16_t(0xDC00 + (zeichen & 0x3FF)));
}

std::size_t utf8Laenge(char32_t zeichen)
{
    return zeichen < 0x80 ? 1 : zeichen < 0x800 ? 2 : zeichen < 0x10000 ? 3 : 4;
}

bool istZeilenumbruch(char32_t zeichen)
{
    return zeichen == U'\n' || zeichen == U'\r' || zeichen == 0x2028 || zeichen == 0x2029;
}

} // namespace

KleinZeichen kleinZeichen(char32_t zeichen)
{
    KleinZeichen klein;
    klein.zeichen[0] = zeichen;
    for (const unicode::KleinFolge &folge : unicode::kKleinFolgen) {
        if (folge.zeichen == zeichen) {
            klein.laenge = folge.laenge;
            std::copy(std::begin(folge.klein), std::end(folge.klein), klein.zeichen);
            return klein;
        }
    }
    // The last run that starts at or before the code point.
    const auto *nach =
        std::upper_bound(std::begin(unicode::kKleinBereiche), std::end(unicode::kKleinBereiche), zeichen,
                         [](char32_t z, const unicode::KleinBereich &bereich) { return z < bereich.anfang; });
    if (nach == std::begin(unicode::kKleinBereiche))
        return klein;
    const unicode::KleinBereich &bereich = *(nach - 1);
    if (zeichen <= bereich.ende && (zeichen - bereich.anfang) % bereich.schritt == 0)
        klein.zeichen[0] = char32_t(std::int32_t(zeichen) + bereich.abstand);
    return klein;
}

std::u16string kleinSchreiben(std::u16string_view text)
{
    // As Qt does it: the high halves at the very end are left aside; the
    // text up to the first code point that changes stays as it is; from
    // there on every code point is lowered, and a half that is no pair's
    // becomes U+FFFD.
    std::size_t ende = text.size();
    while (ende > 0 && hoheHaelfte(text[ende - 1]))
        --ende;
    std::size_t erstes = ende;
    for (Zeichenweise zeichen(text.substr(0, ende)); !zeichen.ende();) {
        const std::size_t stelle = zeichen.stelle();
        bool paar = false;
        const char32_t z = zeichen.naechstes(paar);
        const KleinZeichen klein = kleinZeichen(z);
        if (klein.laenge != 1 || klein.zeichen[0] != z) {
            erstes = stelle;
            break;
        }
    }
    const std::u16string_view vorher = text.substr(0, erstes);
    const std::u16string_view geaendert = text.substr(erstes, ende - erstes);
    const std::u16string_view nachher = text.substr(ende);
    const auto lowered = [&](auto &&ausgeben) {
        for (Zeichenweise zeichen(geaendert); !zeichen.ende();) {
            bool paar = false;
            char32_t z = zeichen.naechstes(paar);
            if (!paar && z >= 0xD800 && z <= 0xDFFF)
                z = 0xFFFD;
            const KleinZeichen klein = kleinZeichen(z);
            for (int i = 0; i < klein.laenge; ++i)
                ausgeben(klein.zeichen[i]);
        }
    };
    // Measured first, so that the result is made once: a password leaves no
    // copy behind in a buffer that grew and was given up.
    std::size_t laenge = vorher.size() + nachher.size();
    lowered([&](char32_t z) { laenge += utf16Laenge(z); });
    std::u16string ergebnis;
    ergebnis.reserve(laenge);
    ergebnis.append(vorher);
    lowered([&](char32_t z) { anhaengen(ergebnis, z); });
    ergebnis.append(nachher);
    return ergebnis;
}

bool kleinGeschrieben(std::u16string_view text)
{
    for (Zeichenweise zeichen(text); !zeichen.ende();) {
        bool paar = false;
        const char32_t z = zeichen.naechstes(paar);
        const KleinZeichen klein = kleinZeichen(z);
        if (klein.laenge != 1 || klein.zeichen[0] != z)
            return false;
    }
    return true;
}

bool steuerzeichen(char32_t zeichen)
{
    // Unicode keeps this set as it is for good.
    return zeichen <= 0x1F || (zeichen >= 0x7F && zeichen <= 0x9F);
}

bool nichtzeichen(char32_t zeichen)
{
    return (zeichen >= 0xFDD0 && zeichen <= 0xFDEF) ||
           (zeichen <= kHoechstesZeichen && (zeichen & 0xFFFE) == 0xFFFE);
}

bool nichtVergeben(char32_t zeichen)
{
    if (zeichen > kHoechstesZeichen)
        return true;
    const auto *nach =
        std::upper_bound(std::begin(unicode::kNichtVergeben), std::end(unicode::kNichtVergeben), zeichen,
                         [](char32_t z, const unicode::Bereich &bereich) { return z < bereich.anfang; });
    return nach != std::begin(unicode::kNichtVergeben) && zeichen <= (nach - 1)->ende;
}

PasswortMangel passwortMangel(std::u16string_view passwort)
{
    if (passwort.empty())
        return PasswortMangel::Leer;
    // Each rule over the whole text before the next: a text with two faults
    // is refused for the one named first.
    if (std::any_of(passwort.begin(), passwort.end(), [](char16_t e) { return istZeilenumbruch(e); }))
        return PasswortMangel::Zeilenumbruch;
    if (passwort.find(u'\0') != std::u16string_view::npos)
        return PasswortMangel::Nullzeichen;
    // The field takes no control character: Tab moves the focus, the others it drops.
    if (std::any_of(passwort.begin(), passwort.end(), [](char16_t e) { return steuerzeichen(e); }))
        return PasswortMangel::Steuerzeichen;
    // Nor what a key cannot type: the field drops a character that Unicode
    // does not assign (a noncharacter like U+FFFF is one) and half a UTF-16
    // pair. Qt's field looks at a key's first UTF-16 unit only, so it would
    // take such a code point beyond the first plane; no keyboard types one,
    // and the rule goes by the whole code point in every plane alike.
    std::size_t bytes = 0;
    for (Zeichenweise zeichen(passwort); !zeichen.ende();) {
        bool paar = false;
        const char32_t z = zeichen.naechstes(paar);
        if (!paar && z >= 0xD800 && z <= 0xDFFF)
            return PasswortMangel::Surrogat;
        if (nichtVergeben(z))
            return PasswortMangel::NichtVergeben;
        bytes += utf8Laenge(z);
    }
    // After the control characters: an arrow key's escape sequence ends in a capital.
    if (!kleinGeschrieben(passwort))
        return PasswortMangel::Grossbuchstabe;
    if (bytes > std::size_t(kPasswortHoechstens))
        return PasswortMangel::ZuLang;
    return PasswortMangel::Keiner;
}

std::string mangelText(PasswortMangel mangel)
{
    switch (mangel) {
    case PasswortMangel::Keiner:
        break;
    case PasswortMangel::Leer:
        return "Das Passwort darf nicht leer sein.";
    case PasswortMangel::Zeilenumbruch:
        return "Das Passwort darf keinen Zeilenumbruch enthalten.";
    case PasswortMangel::Nullzeichen:
        return "Das Passwort darf kein Nullzeichen (NUL) enthalten: Es lie\xc3\x9f"
               "e sich nie eingeben.";
    case PasswortMangel::Steuerzeichen:
        return "Das Passwort darf keine Steuerzeichen enthalten (wie Tabulator, Escape oder DEL): Das "
               "Eingabefeld nimmt keines an, es k\xc3\xb6"
               "nnte nie passen.";
    case PasswortMangel::Surrogat:
        return "Das Passwort darf keine halbe UTF-16-Folge (Surrogat) enthalten: Das Eingabefeld nimmt sie "
               "nicht an, es k\xc3\xb6"
               "nnte nie passen.";
    case PasswortMangel::NichtVergeben:
        return "Das Passwort darf kein Zeichen, das Unicode nicht vergibt, enthalten (auch kein Nichtzeichen "
               "wie U+FFFF): Das Eingabefeld nimmt keines an, es k\xc3\xb6"
               "nnte nie passen.";
    case PasswortMangel::Grossbuchstabe:
        return "Das Passwort darf keine Gro\xc3\x9f"
               "buchstaben enthalten: Das Eingabefeld macht aus jedem Gro\xc3\x9f"
               "buchstaben einen kleinen, es k\xc3\xb6"
               "nnte nie passen.";
    case PasswortMangel::ZuLang:
        return "Das Passwort darf h\xc3\xb6"
               "chstens " +
               std::to_string(kPasswortHoechstens) + " Bytes lang sein.";
    }
    return std::string();
}

} // namespace kern
