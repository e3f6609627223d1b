// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/passworthash.h"

#include "kern/passwort.h"

#include <cstring>

namespace kern {

namespace {

bool leer(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

/** What a broken setting answers. */
HashEinstellung unverstanden()
{
    HashEinstellung einstellung;
    einstellung.zustand = Pruefung::NichtVerstanden;
    return einstellung;
}

bool unmoeglicheEingabe(const char *klartext, std::size_t laenge)
{
    return laenge > std::size_t(kPasswortHoechstens) || std::memchr(klartext, '\0', laenge) != nullptr;
}

} // namespace

HashEinstellung hashEinstellungAuslegen(std::string_view inhalt)
{
    if (inhalt.size() > kEinstellungHoechstens)
        return unverstanden();
    HashEinstellung einstellung;
    int zeilen = 0;
    std::size_t anfang = 0;
    while (anfang <= inhalt.size()) {
        std::size_t ende = inhalt.find('\n', anfang);
        if (ende == std::string_view::npos)
            ende = inhalt.size();
        std::size_t von = anfang;
        std::size_t bis = ende;
        while (von < bis && leer(inhalt[von]))
            ++von;
        while (bis > von && leer(inhalt[bis - 1]))
            --bis;
        if (von < bis && inhalt[von] != '#') {
            ++zeilen;
            einstellung.hash.assign(inhalt.substr(von, bis - von));
        }
        anfang = ende + 1;
    }
    if (zeilen == 0)
        return einstellung;
    if (zeilen > 1 || !hashGestaltOk(einstellung.hash))
        return unverstanden();
    return einstellung;
}

bool hashGestaltOk(std::string_view hash)
{
    return !hash.empty() && hash[0] == '$' && hash.find_first_of(std::string_view(":\n\0", 3)) == hash.npos;
}

bool gleichInKonstanterZeit(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    unsigned char unterschied = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i)
        unterschied |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
    return unterschied == 0;
}

Pruefung passwortVergleichen(PasswortHashSystem &system, const char *klartext, std::size_t laenge,
                             const std::string &hash)
{
    if (!hashGestaltOk(hash))
        return Pruefung::NichtVerstanden;
    // The system takes no such phrase (crypt would answer it like a broken
    // setting, and read a NUL as the end). No password that can be set is
    // like that, so it is wrong; the setting is still tried, with an empty
    // text, so a broken one is reported all the same.
    const bool unmoeglich = unmoeglicheEingabe(klartext, laenge);
    const PasswortHashSystem::Vergleich vergleich =
        unmoeglich ? system.pruefen("", 0, hash) : system.pruefen(klartext, laenge, hash);
    switch (vergleich) {
    case PasswortHashSystem::Vergleich::Gleich:
        return unmoeglich ? Pruefung::Falsch : Pruefung::Richtig;
    case PasswortHashSystem::Vergleich::Ungleich:
        return Pruefung::Falsch;
    case PasswortHashSystem::Vergleich::Unbrauchbar:
        break;
    }
    return Pruefung::NichtVerstanden;
}

std::string passwortHashBilden(PasswortHashSystem &system, const char *klartext, std::size_t laenge,
                               unsigned long kosten)
{
    if (unmoeglicheEingabe(klartext, laenge))
        return std::string();
    std::string hash = system.hashBilden(klartext, laenge, kosten);
    // What is stored must be what a check reads back.
    if (!hashGestaltOk(hash))
        return std::string();
    return hash;
}

} // namespace kern
