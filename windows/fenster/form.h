// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/basis/skalierung.h"

// The main window's form as laid out at 96 dpi, and the arithmetic that puts
// it on a screen: scaled for the screen's dpi or for the projector view, and
// placed wholly on the screen's work area, by the dpi rule all windows share.
// No window is touched here, so the rules run in the unit tests as they run in
// the program.

namespace win {

/** The form's client size as laid out. */
constexpr int kFormBreite = 782;
constexpr int kFormHoehe = 507;
/** Where the window stands when the screen has room for it there, and its outer size. */
constexpr int kFensterX = 192;
constexpr int kFensterY = 107;
constexpr int kFensterBreite = 790;
constexpr int kFensterHoehe = 541;

/** The largest factor with which the form fits a client area of @p b x @p h (never above @p hoechstens). */
double massstabFuer(int b, int h, double hoechstens);

/**
 * Where a window of @p b x @p h goes on a work area @p flaeche: at @p wunschX,
 * @p wunschY where it fits there, otherwise moved the least so that all of it
 * shows; along an axis the area is too small for, at the area's start.
 */
Rechteck fensterplatz(const Rechteck &flaeche, int wunschX, int wunschY, int b, int h);

} // namespace win
