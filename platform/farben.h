// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The core's colours (kern/farben.h) as Qt draws them.

#include "kern/farben.h"

#include <QColor>

namespace platform {

using kern::clBlack;
using kern::clBlue;
using kern::clGray;
using kern::clGreen;
using kern::clRed;
using kern::clSilver;
using kern::clYellow;
using kern::TColor;

constexpr QRgb alsRgb(TColor farbe)
{
    return qRgb(kern::rotVon(farbe), kern::gruenVon(farbe), kern::blauVon(farbe));
}

inline QColor alsQColor(TColor farbe)
{
    return QColor::fromRgb(alsRgb(farbe));
}

} // namespace platform
