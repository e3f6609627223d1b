// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How every window of the program grows with the screen's dpi: its layout is
// given in pixels at 96 dpi and drawn at a factor, edge by edge. The main
// window and both dialogs draw by this one rule, so that they grow alike.

#include <windows.h>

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

/** The dpi the layouts are given at. */
constexpr UINT kLayoutDpi = 96;

/** The factor a window of @p dpi draws its layout at. */
inline double dpiMassstab(UINT dpi)
{
    return double(dpi) / kLayoutDpi;
}

/**
 * @p r drawn @p f times as large from the origin @p dx, @p dy: each edge on
 * its own, so that neighbours that touch as laid out still touch.
 */
Rechteck skaliert(const Rechteck &r, double f, int dx = 0, int dy = 0);

/** A pixel height of the layout at factor @p f, never below 1. */
int skaliert(int hoehe, double f);

/**
 * The outer size of @p fenster at @p dpi when its outer size at 96 dpi is
 * @p breite96 x @p hoehe96: the client area grows by the rule, the frame is
 * the one Windows draws at that dpi.
 */
SIZE aussenGroesse(HWND fenster, int breite96, int hoehe96, UINT dpi);

} // namespace win
