// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/basis/skalierung.h"

#include <algorithm>
#include <cmath>

namespace win {

namespace {

int gerundet(double wert)
{
    return static_cast<int>(std::lround(wert));
}

SIZE rahmen(HWND fenster, UINT dpi)
{
    RECT r{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&r, DWORD(GetWindowLongPtrW(fenster, GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongPtrW(fenster, GWL_EXSTYLE)), dpi);
    return {r.right - r.left, r.bottom - r.top};
}

} // namespace

Rechteck skaliert(const Rechteck &r, double f, int dx, int dy)
{
    const int links = gerundet(r.x * f);
    const int oben = gerundet(r.y * f);
    return {dx + links, dy + oben, gerundet((r.x + r.b) * f) - links, gerundet((r.y + r.h) * f) - oben};
}

int skaliert(int hoehe, double f)
{
    return std::max(1, gerundet(hoehe * f));
}

SIZE aussenGroesse(HWND fenster, int breite96, int hoehe96, UINT dpi)
{
    const SIZE klein = rahmen(fenster, kLayoutDpi);
    const SIZE gross = rahmen(fenster, dpi);
    const double f = dpiMassstab(dpi);
    return {skaliert(breite96 - klein.cx, f) + gross.cx, skaliert(hoehe96 - klein.cy, f) + gross.cy};
}

} // namespace win
