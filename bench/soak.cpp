// SPDX-License-Identifier: GPL-3.0-or-later
//
// Runs after runs with the real window, the pauses recorded instead of slept,
// and reports the resident memory after the first runs and after the last: a
// program that keeps what a run allocates grows between the two.
//
// usage: bench_soak [RUNS]     prints "rss-after-10-kB rss-after-last-kB"

#include "bench/ohnepausen.h"
#include "countdown/hauptfenster.h"
#include "platform/komponenten/komponenten.h"
#include "platform/platform.h"
#include "settings/einstelldaten.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long rssKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string zeile; std::getline(status, zeile);)
        if (zeile.rfind("VmRSS:", 0) == 0)
            return std::strtol(zeile.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication anwendung(argc, argv);
    platform::schriftenEinrichten();
    const int laeufe = argc > 1 ? std::max(11, atoi(argv[1])) : 200;
    StandardWerte();
    TmainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    OhnePausen ohne;
    platform::setzeDienste(&ohne);
    long nach10 = 0;
    for (int i = 1; i <= laeufe; ++i) {
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (i == 10)
            nach10 = rssKb();
    }
    platform::setzeDienste(nullptr);
    std::printf("%ld %ld\n", nach10, rssKb());
    return 0;
}
