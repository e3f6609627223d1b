// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/fenster/form.h"

#include <algorithm>
#include <cmath>

namespace win {

namespace {

int gerundet(double wert)
{
    return static_cast<int>(std::lround(wert));
}

int achsenPlatz(int wunsch, int anfang, int laenge, int groesse)
{
    if (groesse >= laenge)
        return anfang;
    return std::clamp(wunsch, anfang, anfang + laenge - groesse);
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

double massstabFuer(int b, int h, double hoechstens)
{
    if (b <= 0 || h <= 0)
        return std::min(1.0, hoechstens);
    return std::min({double(b) / kFormBreite, double(h) / kFormHoehe, hoechstens});
}

Rechteck fensterplatz(const Rechteck &flaeche, int wunschX, int wunschY, int b, int h)
{
    return {achsenPlatz(wunschX, flaeche.x, flaeche.b, b), achsenPlatz(wunschY, flaeche.y, flaeche.h, h),
            std::min(b, flaeche.b), std::min(h, flaeche.h)};
}

} // namespace win
