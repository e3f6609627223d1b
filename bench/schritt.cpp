// SPDX-License-Identifier: GPL-3.0-or-later
//
// The cost of one run step beyond its pause: showing the count in the 327 px
// display, repainting the lights and starting a sound, with the real window
// and the real sound calls. The pauses are taken out (recorded, not slept), so
// the time between two pauses is exactly the step's own cost.
//
// usage: bench_schritt [RUNS] [voll]     (under Xvfb or a desktop for real painting)
//
// voll: in the projector view, the window covering the screen.

#include "bench/ohnepausen.h"
#include "countdown/hauptfenster.h"
#include "platform/komponenten/komponenten.h"
#include "platform/platform.h"
#include "settings/einstelldaten.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

/** The real services; the pauses only measured. */
class Messung : public OhnePausen
{
public:
    std::vector<double> schritte; // ms between two pauses
    QElapsedTimer uhr;

    void Sleep(platform::DWORD) override
    {
        if (uhr.isValid())
            schritte.push_back(uhr.nsecsElapsed() / 1e6);
        uhr.restart();
    }
};

double quantil(std::vector<double> werte, double q)
{
    std::sort(werte.begin(), werte.end());
    return werte[std::min(werte.size() - 1, static_cast<std::size_t>(q * werte.size()))];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication anwendung(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    platform::SchriftenEinrichten();
    const int laeufe = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const bool voll = argc > 2 && QByteArray(argv[2]) == "voll";

    StandardWerte();
    TmainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    if (voll) {
        form.Projektor()->umschalten();
        QTest::qWait(500);
    }

    Messung messung;
    platform::setzeDienste(&messung);
    for (int i = 0; i < laeufe; ++i) {
        messung.uhr.invalidate();
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    platform::setzeDienste(nullptr);

    std::printf("platform %s, %s %dx%d, %d runs, %zu steps: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                qPrintable(QGuiApplication::platformName()), voll ? "projector view" : "window",
                form.width(), form.height(), laeufe, messung.schritte.size(),
                quantil(messung.schritte, 0.5), quantil(messung.schritte, 0.99),
                quantil(messung.schritte, 1.0));
    return 0;
}
