// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/einstelldaten.h"

#include <algorithm>
#include <cstring>

namespace {

// Offsets of the record's image.
constexpr std::size_t kZahlen = 0; // seven 16-bit numbers
constexpr std::size_t kWav1 = 14;
constexpr std::size_t kWav2 = 265;
constexpr std::size_t kWav3 = 516;
constexpr std::size_t kFuell = 767;
constexpr std::size_t kTextGroesse = 1 + TKurzText::Kapazitaet;

static_assert(kWav2 == kWav1 + kTextGroesse && kWav3 == kWav2 + kTextGroesse &&
              kFuell == kWav3 + kTextGroesse);
static_assert(kFuell + 1 == kBildGroesse);

// The seven numbers in the order of the image.
constexpr std::uint16_t TEinstellDaten::*kZahlFelder[] = {
    &TEinstellDaten::VorbSekunden,   &TEinstellDaten::VorbSignalAb, &TEinstellDaten::ArbeitSignalAb,
    &TEinstellDaten::ArbeitSekunden, &TEinstellDaten::TimerFaktor,  &TEinstellDaten::Anzeige,
    &TEinstellDaten::Tonsignal,
};

void textSchreiben(const TKurzText &text, std::uint8_t *ziel)
{
    ziel[0] = text.Laenge;
    std::memcpy(ziel + 1, text.Zeichen.data(), text.Zeichen.size());
}

void textLesen(TKurzText &text, const std::uint8_t *quelle)
{
    text.Laenge = quelle[0];
    std::memcpy(text.Zeichen.data(), quelle + 1, text.Zeichen.size());
}

} // namespace

std::string TKurzText::text() const
{
    return std::string(Zeichen.data(), std::min<std::size_t>(Laenge, Kapazitaet));
}

void TKurzText::setText(std::string_view text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), Kapazitaet);
    std::memcpy(Zeichen.data(), text.data(), n);
    Laenge = static_cast<std::uint8_t>(n);
}

EinstellBild alsBild(const TEinstellDaten &daten)
{
    EinstellBild bild{};
    for (std::size_t i = 0; i < 7; ++i) {
        const std::uint16_t wert = daten.*kZahlFelder[i];
        bild[kZahlen + 2 * i] = static_cast<std::uint8_t>(wert & 0xFF);
        bild[kZahlen + 2 * i + 1] = static_cast<std::uint8_t>(wert >> 8);
    }
    textSchreiben(daten.WavSignal1, bild.data() + kWav1);
    textSchreiben(daten.WavSignal2, bild.data() + kWav2);
    textSchreiben(daten.WavSignal3, bild.data() + kWav3);
    bild[kFuell] = daten.Fuellbyte;
    return bild;
}

void ausBild(TEinstellDaten &daten, const std::uint8_t *bytes, std::size_t groesse)
{
    EinstellBild bild = alsBild(daten);
    if (groesse > 0)
        std::memcpy(bild.data(), bytes, std::min(groesse, kBildGroesse));
    for (std::size_t i = 0; i < 7; ++i)
        daten.*kZahlFelder[i] =
            static_cast<std::uint16_t>(bild[kZahlen + 2 * i] | bild[kZahlen + 2 * i + 1] << 8);
    textLesen(daten.WavSignal1, bild.data() + kWav1);
    textLesen(daten.WavSignal2, bild.data() + kWav2);
    textLesen(daten.WavSignal3, bild.data() + kWav3);
    daten.Fuellbyte = bild[kFuell];
}

void StandardWerte(TEinstellDaten &daten)
{
    daten.VorbSekunden = 10;
    daten.VorbSignalAb = 3;
    daten.ArbeitSignalAb = 3;
    daten.ArbeitSekunden = 60;
    daten.TimerFaktor = 2;
    daten.Anzeige = anzeigeMinutenSekunden;
    daten.Tonsignal = tonWavDateien;
    daten.WavSignal1.setText("signal1.wav");
    daten.WavSignal2.setText("signal2.wav");
    daten.WavSignal3.setText("signal3.wav");
}
