// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's form as laid out at 96 dpi, and the arithmetic that puts
// it on a screen: scaled for the screen's dpi or for the projector view, and
// placed wholly on the screen's work area. No window is touched here, so the
// rules run in the unit tests as they run in the program.

namespace win {

/** A rectangle as left, top, width and height, in pixels. */
struct Rechteck
{
    int x = 0;
    int y = 0;
    int b = 0;
    int h = 0;
    bool operator==(const Rechteck &o) const { return x == o.x && y == o.y && b == o.b && h == o.h; }
};

/** The form's client size as laid out. */
constexpr int kFormBreite = 782;
constexpr int kFormHoehe = 507;
/** Where the window stands when the screen has room for it there, and its outer size. */
constexpr int kFensterX = 192;
constexpr int kFensterY = 107;
constexpr int kFensterBreite = 790;
constexpr int kFensterHoehe = 541;

/**
 * @p r drawn @p f times as large from the origin @p dx, @p dy: each edge on
 * its own, so that neighbours that touch as laid out still touch.
 */
Rechteck skaliert(const Rechteck &r, double f, int dx = 0, int dy = 0);

/** A pixel height of the layout at factor @p f, never below 1. */
int skaliert(int hoehe, double f);

/** The largest factor with which the form fits a client area of @p b x @p h (never above @p hoechstens). */
double massstabFuer(int b, int h, double hoechstens);

/**
 * Where a window of @p b x @p h goes on a work area @p flaeche: at @p wunschX,
 * @p wunschY where it fits there, otherwise moved the least so that all of it
 * shows; along an axis the area is too small for, at the area's start.
 */
Rechteck fensterplatz(const Rechteck &flaeche, int wunschX, int wunschY, int b, int h);

} // namespace win
