// SPDX-License-Identifier: GPL-3.0-or-later
//
// How exact a run's pause is: N pauses of MS milliseconds each, with a window
// shown, first as a plain sleep of the thread (the window answers nothing
// meanwhile), then as the run's pause, which keeps the event loop turning for
// the window system. Prints the overshoot (pause length minus MS) as median,
// p99 and maximum, and the shortest pause, which must never be below MS.
//
// usage: bench_pause [N [MS [VIEWERS]]]     (with DISPLAY set, or QT_QPA_PLATFORM=offscreen)
//
// VIEWERS: with the network view on the loopback and that many viewers
// connected from a thread of their own; each pause then begins with a new
// state handed to the view, as a step of a run does.

#include "bench/zuschauerfaden.h"
#include "netz/ansicht.h"
#include "platform/lauf.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;

/** Before each pause: what a step does besides it (nothing, or a state handed to the view). */
std::function<void(int)> vorher = [](int) {};

template <class Pause> void messen(const char *name, int anzahl, int ms, Pause pause)
{
    std::vector<double> ueber;
    for (int i = 0; i < anzahl; ++i) {
        vorher(i);
        const auto beginn = Uhr::now();
        pause(ms);
        ueber.push_back(std::chrono::duration<double, std::milli>(Uhr::now() - beginn).count() - ms);
    }
    std::sort(ueber.begin(), ueber.end());
    const auto an = [&ueber](double anteil) {
        return ueber[std::min(ueber.size() - 1, static_cast<std::size_t>(anteil * double(ueber.size())))];
    };
    std::printf("%-28s %d x %d ms: overshoot median %.3f ms, p99 %.3f ms, max %.3f ms, min %.3f ms\n", name,
                anzahl, ms, an(0.5), an(0.99), ueber.back(), ueber.front());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication anwendung(argc, argv);
    const int anzahl = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int ms = argc > 2 ? std::max(1, std::atoi(argv[2])) : 950;
    const int zuschauerZahl = argc > 3 ? std::atoi(argv[3]) : 0;
    std::unique_ptr<netz::NetzAnsicht> ansicht;
    std::unique_ptr<ZuschauerFaden> zuschauer;
    if (zuschauerZahl > 0) {
        ansicht = ansichtAufLoopback();
        zuschauer = std::make_unique<ZuschauerFaden>(ansicht->port(), zuschauerZahl);
        vorher = [&ansicht](int i) {
            netz::Stand stand;
            stand.text = std::to_string(i);
            ansicht->zeigen(stand);
        };
        std::printf("%d viewers\n", zuschauerZahl);
    }
    QWidget fenster;
    fenster.resize(790, 541);
    fenster.show();
    QApplication::processEvents();
    messen("sleep of the thread", anzahl, ms,
           [](int d) { std::this_thread::sleep_for(std::chrono::milliseconds(d)); });
    messen("pause answering the window", anzahl, ms, [](int d) { platform::pauseMitAntwort(d); });
    return 0;
}
