// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/fenster/form.h"

#include <algorithm>

namespace win {

namespace {

int achsenPlatz(int wunsch, int anfang, int laenge, int groesse)
{
    if (groesse >= laenge)
        return anfang;
    return std::clamp(wunsch, anfang, anfang + laenge - groesse);
}

} // namespace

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
