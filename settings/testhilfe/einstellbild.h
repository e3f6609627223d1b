// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bytes of a settings file built from named fields, written out here
// rather than through the program's own conversion, so that a fault in that
// conversion cannot pass the tests that use them.

#include <QByteArray>

#include <array>
#include <cstdint>

/** The seven numbers at the start of a settings file, the program's defaults unless set. */
struct EinstellZahlen
{
    std::uint16_t vorbSekunden = 10;
    std::uint16_t vorbSignalAb = 3;
    std::uint16_t arbeitSignalAb = 3;
    std::uint16_t arbeitSekunden = 60;
    std::uint16_t timerFaktor = 2;
    std::uint16_t anzeige = 1;
    std::uint16_t tonsignal = 2;
};

/**
 * A 768-byte settings file: the numbers, two bytes each with the low one
 * first; then the three names, each a length byte and 250 characters, the
 * characters after the name being @p rest; then the fill byte.
 */
inline QByteArray einstellBild(const EinstellZahlen &zahlen,
                               const std::array<QByteArray, 3> &namen = {"signal1.wav", "signal2.wav",
                                                                         "signal3.wav"},
                               char rest = '\0', char fuellbyte = '\0')
{
    QByteArray bild;
    for (const std::uint16_t zahl :
         {zahlen.vorbSekunden, zahlen.vorbSignalAb, zahlen.arbeitSignalAb, zahlen.arbeitSekunden,
          zahlen.timerFaktor, zahlen.anzeige, zahlen.tonsignal}) {
        bild += static_cast<char>(zahl & 0xFF);
        bild += static_cast<char>(zahl >> 8);
    }
    for (const QByteArray &name : namen) {
        QByteArray feld(251, rest);
        feld[0] = static_cast<char>(name.size());
        feld.replace(1, name.size(), name);
        bild += feld;
    }
    bild += fuellbyte;
    return bild;
}
