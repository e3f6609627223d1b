// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/einstelldaten.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

// Holds the one settings record and converts it to and from a fixed image of 768 bytes. Writing
// and reading share the same offsets and the same table of number fields, so both directions stay
// in step. Numbers are little-endian on every machine; each text is a length byte followed by 250
// characters.
TEinstellDaten Einstellungen;

namespace {

// Offsets of the record's image.
constexpr qsizetype kZahlen = 0; // seven 16-bit numbers
constexpr qsizetype kWav1 = 14;
constexpr qsizetype kWav2 = 265;
constexpr qsizetype kWav3 = 516;
constexpr qsizetype kFuell = 767;
constexpr qsizetype kTextGroesse = 1 + TKurzText::Kapazitaet;

// The parts must adjoin without gaps: 14 + 251 = 265, 265 + 251 = 516, 516 + 251 = 767.
static_assert(kWav2 == kWav1 + kTextGroesse && kWav3 == kWav2 + kTextGroesse &&
              kFuell == kWav3 + kTextGroesse);
static_assert(kFuell + 1 == kDateiGroesse);

// The seven numbers in the order of the image.
constexpr std::uint16_t TEinstellDaten::*kZahlFelder[] = {
    &TEinstellDaten::VorbSekunden,   &TEinstellDaten::VorbSignalAb, &TEinstellDaten::ArbeitSignalAb,
    &TEinstellDaten::ArbeitSekunden, &TEinstellDaten::TimerFaktor,  &TEinstellDaten::Anzeige,
    &TEinstellDaten::Tonsignal,
};

void textSchreiben(const TKurzText &text, char *ziel)
{
    ziel[0] = static_cast<char>(text.Laenge);
    // Copies the whole array, including what lies behind Laenge, so a loaded image is written back
    // unchanged.
    std::memcpy(ziel + 1, text.Zeichen.data(), text.Zeichen.size());
}

void textLesen(TKurzText &text, const char *quelle)
{
    text.Laenge = static_cast<std::uint8_t>(quelle[0]);
    std::memcpy(text.Zeichen.data(), quelle + 1, text.Zeichen.size());
}

} // namespace

QByteArray TKurzText::text() const
{
    // A length byte from a file can be as high as 255, beyond the array, so it is capped here and
    // not on loading.
    return QByteArray(Zeichen.data(), std::min<int>(Laenge, Kapazitaet));
}

void TKurzText::setText(const QByteArray &text)
{
    // Longer texts are cut to the capacity, which also fits the length byte.
    const auto n = static_cast<std::size_t>(std::min<qsizetype>(text.size(), Kapazitaet));
    std::memcpy(Zeichen.data(), text.constData(), n);
    Laenge = static_cast<std::uint8_t>(n);
}

QByteArray alsBytes(const TEinstellDaten &daten)
{
    QByteArray bild(kDateiGroesse, '\0');
    char *p = bild.data();
    for (qsizetype i = 0; i < 7; ++i)
        qToLittleEndian(daten.*kZahlFelder[i], p + kZahlen + 2 * i);
    textSchreiben(daten.WavSignal1, p + kWav1);
    textSchreiben(daten.WavSignal2, p + kWav2);
    textSchreiben(daten.WavSignal3, p + kWav3);
    p[kFuell] = static_cast<char>(daten.Fuellbyte);
    return bild;
}

void ausBytes(TEinstellDaten &daten, const QByteArray &bytes)
{
    // Starting from the current values lets a short input replace only its own part: 20 bytes
    // renew the seven numbers, the first text's length and five of its characters. Bytes beyond
    // the image are ignored.
    QByteArray bild = alsBytes(daten);
    std::memcpy(bild.data(), bytes.constData(),
                static_cast<std::size_t>(std::min(bytes.size(), kDateiGroesse)));
    const char *p = bild.constData();
    for (qsizetype i = 0; i < 7; ++i)
        daten.*kZahlFelder[i] = qFromLittleEndian<std::uint16_t>(p + kZahlen + 2 * i);
    textLesen(daten.WavSignal1, p + kWav1);
    textLesen(daten.WavSignal2, p + kWav2);
    textLesen(daten.WavSignal3, p + kWav3);
    daten.Fuellbyte = static_cast<std::uint8_t>(p[kFuell]);
}

// Leaves Fuellbyte and the characters behind each new text as they were.
void StandardWerte()
{
    Einstellungen.VorbSekunden = 10;
    Einstellungen.VorbSignalAb = 3;
    Einstellungen.ArbeitSignalAb = 3;
    Einstellungen.ArbeitSekunden = 60;
    Einstellungen.TimerFaktor = 2;
    Einstellungen.Anzeige = anzeigeMinutenSekunden;
    Einstellungen.Tonsignal = tonWavDateien;
    Einstellungen.WavSignal1.setText("signal1.wav");
    Einstellungen.WavSignal2.setText("signal2.wav");
    Einstellungen.WavSignal3.setText("signal3.wav");
}
