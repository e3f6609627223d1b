// SPDX-License-Identifier: GPL-3.0-or-later
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include "windows/fenster/form.h"

#include <string>

using win::Rechteck;

namespace doctest {
template <> struct StringMaker<Rechteck>
{
    static String convert(const Rechteck &r)
    {
        return (std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.b) + "x" +
                std::to_string(r.h))
            .c_str();
    }
};
} // namespace doctest

TEST_CASE("scaling keeps neighbours touching and rounds each edge")
{
    struct Fall
    {
        Rechteck r;
        double f;
        int dx, dy;
        Rechteck erwartet;
    };
    const Fall faelle[] = {
        {{8, 16, 633, 373}, 1.0, 0, 0, {8, 16, 633, 373}},
        {{8, 16, 633, 373}, 1.5, 0, 0, {12, 24, 950, 560}},
        {{648, 16, 121, 121}, 1.25, 0, 0, {810, 20, 151, 151}},
        // The projector view: centred from an offset.
        {{616, 400, 153, 97}, 2.0, 100, 7, {1332, 807, 306, 194}},
        // Shrunk to a small screen.
        {{8, 432, 177, 25}, 0.5, 0, 0, {4, 216, 89, 13}},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.f);
        CHECK(win::skaliert(fall.r, fall.f, fall.dx, fall.dy) == fall.erwartet);
    }
    // Shape1 ends at 137, Shape2 starts at 144: the gap of 7 scales as the edges do.
    const Rechteck oben = win::skaliert(Rechteck{648, 16, 121, 121}, 1.75);
    const Rechteck mitte = win::skaliert(Rechteck{648, 144, 121, 121}, 1.75);
    CHECK(mitte.y - (oben.y + oben.h) == 12);
    CHECK(win::skaliert(11, 0.01) == 1);
}

TEST_CASE("the factor fits the form into the area, never above the cap")
{
    struct Fall
    {
        int b, h;
        double hoechstens, erwartet;
    };
    const Fall faelle[] = {
        {782, 507, 10.0, 1.0},
        {1920, 1080, 10.0, 1080.0 / 507},
        {3840, 1080, 10.0, 1080.0 / 507},
        {1024, 1200, 10.0, 1024.0 / 782},
        {1920, 1080, 1.5, 1.5},
        {391, 600, 1.0, 0.5},
        {0, 500, 1.0, 1.0},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.b);
        CAPTURE(fall.h);
        CHECK(win::massstabFuer(fall.b, fall.h, fall.hoechstens) == doctest::Approx(fall.erwartet));
    }
}

TEST_CASE("the window is placed wholly on the work area")
{
    struct Fall
    {
        Rechteck flaeche;
        int b, h;
        Rechteck erwartet;
    };
    const Fall faelle[] = {
        // Room enough: where the form says.
        {{0, 0, 1024, 768}, 790, 541, {192, 107, 790, 541}},
        // Too narrow there: moved left the least.
        {{0, 0, 800, 768}, 790, 541, {10, 107, 790, 541}},
        // A panel at the top and a short screen: moved into the area.
        {{0, 40, 1024, 560}, 790, 541, {192, 59, 790, 541}},
        // A second screen to the left of the first: as near to the place as it allows.
        {{-1280, 0, 1280, 1024}, 790, 541, {-790, 107, 790, 541}},
        // Too small: at the area's corner, no larger than it.
        {{0, 0, 640, 480}, 790, 541, {0, 0, 640, 480}},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.flaeche.b);
        CHECK(win::fensterplatz(fall.flaeche, win::kFensterX, win::kFensterY, fall.b, fall.h) ==
              fall.erwartet);
    }
}
