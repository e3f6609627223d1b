// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one settings record of the clock and its byte image, which is also the
// settings file's format: the same 768 bytes on every system.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/** A text of at most 250 Windows-1252 characters behind a length byte. */
struct TKurzText
{
    static constexpr int Kapazitaet = 250;

    std::uint8_t Laenge = 0;
    std::array<char, Kapazitaet> Zeichen{};

    /** The characters; a length byte above the capacity reads as a full field. */
    std::string text() const;
    /** Sets length and characters (at most the capacity); the bytes behind the new text stay as they were. */
    void setText(std::string_view text);
};

/** How counts are written (TEinstellDaten::Anzeige); any other stored value writes plain numbers. */
enum AnzeigeArt : std::uint16_t {
    anzeigeSekunden = 0,        ///< right-aligned seconds
    anzeigeMinutenSekunden = 1, ///< "m:ss"
};

/** How a run sounds (TEinstellDaten::Tonsignal); any other stored value gives the system sound. */
enum TonArt : std::uint16_t {
    tonKeiner = 0,
    tonSystem = 1,
    tonWavDateien = 2,
};

/** The settings: durations and thresholds in seconds, display and sound mode, the three WAV files. */
struct TEinstellDaten
{
    std::uint16_t VorbSekunden = 0;
    std::uint16_t VorbSignalAb = 0;
    std::uint16_t ArbeitSignalAb = 0;
    std::uint16_t ArbeitSekunden = 0;
    std::uint16_t TimerFaktor = 0; ///< period of the reset timer in units of 2000 ms
    std::uint16_t Anzeige = 0;     ///< an AnzeigeArt; kept a number, as stored
    std::uint16_t Tonsignal = 0;   ///< a TonArt; kept a number, as stored
    TKurzText WavSignal1;
    TKurzText WavSignal2;
    TKurzText WavSignal3;
    std::uint8_t Fuellbyte = 0;
};

/** Size of the record's byte image and of the settings file. */
constexpr std::size_t kBildGroesse = 768;

/** The record's image: little-endian numbers, the texts as stored, the fill byte. */
using EinstellBild = std::array<std::uint8_t, kBildGroesse>;

/** The 768-byte image of a record. */
EinstellBild alsBild(const TEinstellDaten &daten);
/** Copies @p groesse bytes of @p bytes over the start of the record's image; bytes beyond 768 are ignored. */
void ausBild(TEinstellDaten &daten, const std::uint8_t *bytes, std::size_t groesse);

/** The default values, written into @p daten; the bytes behind each text stay as they were. */
void StandardWerte(TEinstellDaten &daten);
