// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colours as the clock names them: 32-bit values 0x00BBGGRR, the value a
// Windows program hands to GDI as it is.

#include <cstdint>

namespace kern {

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clBlue = 0xFF0000;

constexpr std::uint8_t rotVon(TColor farbe)
{
    return farbe & 0xFF;
}
constexpr std::uint8_t gruenVon(TColor farbe)
{
    return (farbe >> 8) & 0xFF;
}
constexpr std::uint8_t blauVon(TColor farbe)
{
    return (farbe >> 16) & 0xFF;
}
/** The colour of red, green and blue parts. */
constexpr TColor farbeAus(std::uint8_t rot, std::uint8_t gruen, std::uint8_t blau)
{
    return TColor(rot) | TColor(gruen) << 8 | TColor(blau) << 16;
}

} // namespace kern
