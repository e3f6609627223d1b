// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colours as the program names them: 32-bit values 0x00BBGGRR.

#include <QColor>

#include <cstdint>

namespace platform {

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clBlue = 0xFF0000;

constexpr QRgb alsRgb(TColor farbe)
{
    return qRgb(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
}

inline QColor alsQColor(TColor farbe)
{
    return QColor::fromRgb(alsRgb(farbe));
}

} // namespace platform
