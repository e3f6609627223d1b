// SPDX-License-Identifier: GPL-3.0-or-later
//
// The run's pause of the Windows program, timed by itself: COUNT pauses
// alternating 950 and 800 ms, as a run has them, with the run's timer
// resolution on, each measured on the performance counter from its call to
// its return. Prints the overshoot beyond the asked time: median, p99 and
// the largest, in ms. Under Wine this says what Wine's waits give; real
// Windows rounds to its timer tick without the finer resolution.
//
// usage: bench_pause.exe [COUNT]

#include "windows/fenster/lauf.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

int wmain(int argc, wchar_t **argv)
{
    const int anzahl = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 20;
    LARGE_INTEGER frequenz;
    QueryPerformanceFrequency(&frequenz);
    std::vector<double> ueber;
    {
        const win::FeineZeit fein;
        for (int i = 0; i < anzahl; ++i) {
            const std::uint32_t ms = i % 2 ? 800 : 950;
            LARGE_INTEGER vorher, nachher;
            QueryPerformanceCounter(&vorher);
            win::pause(ms);
            QueryPerformanceCounter(&nachher);
            ueber.push_back(1000.0 * static_cast<double>(nachher.QuadPart - vorher.QuadPart) /
                                static_cast<double>(frequenz.QuadPart) -
                            ms);
        }
    }
    std::sort(ueber.begin(), ueber.end());
    const auto an = [&](double anteil) {
        return ueber[std::min(ueber.size() - 1, static_cast<std::size_t>(anteil * ueber.size()))];
    };
    std::printf("pause overshoot over %d pauses of 950/800 ms: median %.3f ms, p99 %.3f ms, max %.3f ms, min "
                "%.3f ms\n",
                anzahl, an(0.5), an(0.99), ueber.back(), ueber.front());
    return 0;
}
