// SPDX-License-Identifier: GPL-3.0-or-later
//
// Watches the main window of a running Stoppfink in a tight loop and writes
// down every change of what the room sees: the display's text colour and the
// three lights. A count of the run lasts 800 ms at the shortest, and a test
// that takes a screenshot and runs image tools on it between two looks can
// miss one on a busy machine; one image request to the X server per look is
// cheap enough to see every state many times over.
//
// usage: beobachter [--anzeige] [--massstab F] WINDOW-ID[+X+Y] SECONDS FOLDER STATE...
//
// +X+Y: the form does not fill the window but starts there in it (a Wayland
// compositor's output window, say). --massstab: the form is drawn F times as
// large as laid out (the projector view), from +X+Y. --anzeige: every change of the display's
// pixels counts, not only of its colour, and each line ends with a hash of
// them and the time of the look on the monotonic clock (seconds, as Qt's
// "%{time boot}" prints it), so that it can be put beside the program's log.
//
// Prints "MILLISECONDS STATE" for each change, the state as in e2e_lauf.sh
// ("y -yg": display colour y/g/r/b or _ when empty, then the lights top to
// bottom r/y/g, - for gray, ? for anything else), and keeps one picture of
// the window (PPM) per change in FOLDER. Stops as soon as the given states
// have been seen in this order (exit 0), or after SECONDS (exit 1); exit 2 when
// the window cannot be read.

#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Where the program's form puts the display and the lights, in client pixels,
// as laid out; scaled by --massstab.
int kAnzeigeX = 8, kAnzeigeY = 16, kAnzeigeB = 633, kAnzeigeH = 373;
int kLichtX = 708;
int kLichtY[] = {76, 204, 332};

/** Scales the places above by @p f as the program scales its controls: each edge on its own. */
void skalieren(double f)
{
    const auto s = [f](int wert) { return static_cast<int>(std::lround(wert * f)); };
    kAnzeigeB = s(kAnzeigeX + kAnzeigeB) - s(kAnzeigeX);
    kAnzeigeH = s(kAnzeigeY + kAnzeigeH) - s(kAnzeigeY);
    kAnzeigeX = s(kAnzeigeX);
    kAnzeigeY = s(kAnzeigeY);
    kLichtX = s(kLichtX);
    for (int &y : kLichtY)
        y = s(y);
}
// Fewer pure pixels than this is an empty display: the border and the cursor.
constexpr int kSchriftMindestens = 300;

struct Bild
{
    int breite = 0, hoehe = 0;
    const std::uint8_t *daten = nullptr; // 32 bits a pixel, B G R X

    std::uint32_t rgb(int x, int y) const
    {
        const std::uint8_t *p = daten + (static_cast<std::size_t>(y) * breite + x) * 4;
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};

char lichtZeichen(std::uint32_t farbe)
{
    switch (farbe) {
    case 0xFF0000:
        return 'r';
    case 0xFFFF00:
        return 'y';
    case 0x008000:
        return 'g';
    case 0x808080:
        return '-';
    default:
        return '?';
    }
}

std::string zustand(const Bild &bild)
{
    int anzahl[4] = {};
    static constexpr std::uint32_t kFarben[4] = {0xFFFF00, 0x008000, 0xFF0000, 0x0000FF};
    static constexpr char kZeichen[4] = {'y', 'g', 'r', 'b'};
    for (int y = kAnzeigeY; y < kAnzeigeY + kAnzeigeH && y < bild.hoehe; ++y) {
        for (int x = kAnzeigeX; x < kAnzeigeX + kAnzeigeB && x < bild.breite; ++x) {
            const std::uint32_t farbe = bild.rgb(x, y);
            for (int i = 0; i < 4; ++i)
                anzahl[i] += farbe == kFarben[i];
        }
    }
    char schrift = '_';
    int meiste = kSchriftMindestens;
    for (int i = 0; i < 4; ++i) {
        if (anzahl[i] > meiste) {
            meiste = anzahl[i];
            schrift = kZeichen[i];
        }
    }
    std::string ergebnis{schrift, ' '};
    for (const int y : kLichtY)
        ergebnis += kLichtX < bild.breite && y < bild.hoehe ? lichtZeichen(bild.rgb(kLichtX, y)) : '?';
    return ergebnis;
}

/** FNV-1a over the display's pixels. */
std::uint64_t anzeigeHash(const Bild &bild)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = kAnzeigeY; y < kAnzeigeY + kAnzeigeH && y < bild.hoehe; ++y) {
        for (int x = kAnzeigeX; x < kAnzeigeX + kAnzeigeB && x < bild.breite; ++x) {
            hash ^= bild.rgb(x, y);
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

void ppmSchreiben(const std::string &pfad, const Bild &bild)
{
    std::FILE *f = std::fopen(pfad.c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", bild.breite, bild.hoehe);
    std::vector<std::uint8_t> zeile(static_cast<std::size_t>(bild.breite) * 3);
    for (int y = 0; y < bild.hoehe; ++y) {
        for (int x = 0; x < bild.breite; ++x) {
            const std::uint32_t farbe = bild.rgb(x, y);
            zeile[x * 3] = static_cast<std::uint8_t>(farbe >> 16);
            zeile[x * 3 + 1] = static_cast<std::uint8_t>(farbe >> 8);
            zeile[x * 3 + 2] = static_cast<std::uint8_t>(farbe);
        }
        std::fwrite(zeile.data(), 1, zeile.size(), f);
    }
    std::fclose(f);
}

} // namespace

int main(int argc, char **argv)
{
    bool anzeigeZaehlt = false;
    for (;;) {
        if (argc > 1 && std::string(argv[1]) == "--anzeige") {
            anzeigeZaehlt = true;
            --argc;
            ++argv;
        } else if (argc > 2 && std::string(argv[1]) == "--massstab") {
            skalieren(std::strtod(argv[2], nullptr));
            argc -= 2;
            argv += 2;
        } else {
            break;
        }
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s [--anzeige] [--massstab F] WINDOW-ID[+X+Y] SECONDS FOLDER STATE...\n",
                     argv[0]);
        return 2;
    }
    char *rest = nullptr;
    const auto fenster = static_cast<xcb_window_t>(std::strtoul(argv[1], &rest, 0));
    int versatzX = 0, versatzY = 0;
    if (*rest == '+' && std::sscanf(rest, "+%d+%d", &versatzX, &versatzY) != 2) {
        std::fprintf(stderr, "beobachter: bad window '%s'\n", argv[1]);
        return 2;
    }
    const double sekunden = std::strtod(argv[2], nullptr);
    const std::string ordner = argv[3];
    const std::vector<std::string> erwartet(argv + 4, argv + argc);

    xcb_connection_t *verbindung = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(verbindung)) {
        std::fprintf(stderr, "beobachter: cannot connect to the X server\n");
        return 2;
    }
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> halter(verbindung, xcb_disconnect);

    const auto beginn = std::chrono::steady_clock::now();
    const auto ende = beginn + std::chrono::duration<double>(sekunden);
    std::string zuletzt;
    std::uint64_t zuletztInhalt = 0;
    std::size_t gefunden = 0;
    int nummer = 0;
    long blicke = 0;
    while (std::chrono::steady_clock::now() < ende) {
        xcb_generic_error_t *fehler = nullptr;
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometrie(
            xcb_get_geometry_reply(verbindung, xcb_get_geometry(verbindung, fenster), &fehler), std::free);
        std::free(fehler);
        fehler = nullptr;
        if (!geometrie) {
            std::fprintf(stderr, "beobachter: the window 0x%x is gone\n", fenster);
            return 2;
        }
        const int breite = geometrie->width - versatzX, hoehe = geometrie->height - versatzY;
        if (breite <= 0 || hoehe <= 0) {
            std::fprintf(stderr, "beobachter: the form's place lies outside the window\n");
            return 2;
        }
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> antwort(
            xcb_get_image_reply(verbindung,
                                xcb_get_image(verbindung, XCB_IMAGE_FORMAT_Z_PIXMAP, fenster, versatzX,
                                              versatzY, breite, hoehe, ~0u),
                                &fehler),
            std::free);
        std::free(fehler);
        if (!antwort || antwort->depth != 24 ||
            xcb_get_image_data_length(antwort.get()) < breite * hoehe * 4) {
            // Not mapped (yet), or a frame of another depth: look again.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        ++blicke;
        const auto blick = std::chrono::steady_clock::now();
        const Bild bild{breite, hoehe, xcb_get_image_data(antwort.get())};
        const std::string jetzt = zustand(bild);
        const std::uint64_t inhalt = anzeigeZaehlt ? anzeigeHash(bild) : 0;
        if (jetzt == zuletzt && inhalt == zuletztInhalt)
            continue;
        zuletzt = jetzt;
        zuletztInhalt = inhalt;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(blick - beginn).count();
        if (anzeigeZaehlt) {
            const auto uhr =
                std::chrono::duration_cast<std::chrono::milliseconds>(blick.time_since_epoch()).count();
            std::printf("%6lld %s %016llx %lld.%03lld\n", static_cast<long long>(ms), jetzt.c_str(),
                        static_cast<unsigned long long>(inhalt), static_cast<long long>(uhr / 1000),
                        static_cast<long long>(uhr % 1000));
        } else {
            std::printf("%6lld %s\n", static_cast<long long>(ms), jetzt.c_str());
        }
        std::fflush(stdout);
        std::string name = jetzt;
        name[1] = '_';
        char nr[16];
        std::snprintf(nr, sizeof nr, "%03d", ++nummer);
        ppmSchreiben(ordner + "/" + nr + "-" + name + ".ppm", bild);
        if (gefunden < erwartet.size() && jetzt == erwartet[gefunden] && ++gefunden == erwartet.size()) {
            std::fprintf(stderr, "beobachter: %ld looks\n", blicke);
            return 0;
        }
    }
    std::fprintf(stderr, "beobachter: %ld looks; saw %zu of the %zu states in order, missing '%s'\n", blicke,
                 gefunden, erwartet.size(), gefunden < erwartet.size() ? erwartet[gefunden].c_str() : "");
    return 1;
}
