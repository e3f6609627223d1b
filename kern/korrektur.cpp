// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/korrektur.h"

#include "kern/zahlen.h"

#include <cstdint>
#include <optional>

namespace kern {

namespace {

/** A field's text as UTF-8, for the message that quotes it whole. */
std::string alsUtf8(const std::u16string &text)
{
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

/** Stops the taking over at the first field that is no integer. */
struct KeineZahl
{
    int feld;
};

class Uebernehmer
{
public:
    explicit Uebernehmer(const DialogEingaben &eingaben) : m_eingaben(eingaben) {}

    /** Field @p nummer (1 to 8) converted, all 32 bits. */
    std::int32_t zahl(int nummer) const
    {
        const std::optional<std::int32_t> wert =
            zahlLesen(m_eingaben.feld[static_cast<std::size_t>(nummer - 1)]);
        if (!wert)
            throw KeineZahl{nummer};
        return *wert;
    }
    /** Its low 16 bits. */
    std::uint16_t feld16(int nummer) const { return static_cast<std::uint16_t>(zahl(nummer)); }
    /** Minutes and seconds in 16-bit arithmetic; the minutes are converted first. */
    std::uint16_t minutenSekunden(int minutenFeld, int sekundenFeld) const
    {
        const auto minuten = static_cast<std::uint32_t>(zahl(minutenFeld));
        const auto sekunden = static_cast<std::uint32_t>(zahl(sekundenFeld));
        return static_cast<std::uint16_t>(minuten * 60u + sekunden);
    }
    void begrenzen(std::uint16_t &wert, std::uint16_t hoechstens)
    {
        if (wert < 1) {
            wert = 1;
            ++m_korrekturen;
        }
        if (wert > hoechstens) {
            wert = hoechstens;
            ++m_korrekturen;
        }
    }
    /** A threshold: a negative entry gives 0, and it is never above the duration. */
    void schwelle(std::uint16_t &wert, int nummer, std::uint16_t dauer)
    {
        const std::int32_t eingabe = zahl(nummer);
        if (eingabe < 0) {
            wert = 0;
            ++m_korrekturen;
        } else {
            wert = static_cast<std::uint16_t>(eingabe);
        }
        if (dauer < wert) {
            wert = dauer;
            ++m_korrekturen;
        }
    }
    int korrekturen() const { return m_korrekturen; }

private:
    const DialogEingaben &m_eingaben;
    int m_korrekturen = 0;
};

} // namespace

std::string korrekturMeldung()
{
    return "Fehler in den Einstellungsdaten korrigiert!\r\r"
           "Kontrollieren Sie eventuell die Einstellungen nochmals!";
}

UebernahmeErgebnis datenUebernehmen(TEinstellDaten &daten, const DialogEingaben &eingaben)
{
    Uebernehmer u(eingaben);
    daten.Anzeige = static_cast<std::uint16_t>(eingaben.anzeige);
    daten.Tonsignal = static_cast<std::uint16_t>(eingaben.tonsignal);
    try {
        switch (daten.Anzeige) {
        case anzeigeSekunden:
            daten.VorbSekunden = u.feld16(1);
            u.begrenzen(daten.VorbSekunden, 1000);
            daten.ArbeitSekunden = u.feld16(5);
            u.begrenzen(daten.ArbeitSekunden, 1000);
            break;
        case anzeigeMinutenSekunden:
            daten.VorbSekunden = u.minutenSekunden(2, 3);
            u.begrenzen(daten.VorbSekunden, 600);
            daten.ArbeitSekunden = u.minutenSekunden(6, 7);
            u.begrenzen(daten.ArbeitSekunden, 600);
            break;
        default:
            break;
        }
        u.schwelle(daten.VorbSignalAb, 4, daten.VorbSekunden);
        u.schwelle(daten.ArbeitSignalAb, 8, daten.ArbeitSekunden);
    } catch (const KeineZahl &keine) {
        return {Uebernahme::KeineZahl, keine.feld,
                keinIntegerText(alsUtf8(eingaben.feld[static_cast<std::size_t>(keine.feld - 1)]))};
    }
    if (u.korrekturen() > 0)
        return {Uebernahme::Korrigiert, 0, korrekturMeldung()};
    return {};
}

} // namespace kern
