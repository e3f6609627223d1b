// SPDX-License-Identifier: GPL-3.0-or-later
//
// The cost of one run step beyond its pause: showing the count in the 327 px
// display, repainting the lights and starting a sound, with the real window
// and the real sound calls. The pauses are taken out (recorded, not slept), so
// the time between two pauses is exactly the step's own cost.
//
// usage: bench_schritt [RUNS] [voll] [zuschauer=N] [pause=MS]     (under Xvfb or a desktop for real painting)
//
// voll: in the projector view, the window covering the screen.
// zuschauer=N: with the network view on the loopback, bound to the window as
// in the program, and N viewers connected to it from a thread of their own.
// pause=MS: each pause sleeps MS ms (not measured), so that, as in a run, the
// view's thread sends between two steps rather than during the next one.

#include "app/start.h"
#include "bench/ohnepausen.h"
#include "bench/zuschauerfaden.h"
#include "countdown/hauptfenster.h"
#include "netz/ansicht.h"
#include "platform/komponenten/komponenten.h"
#include "platform/platform.h"
#include "settings/einstelldaten.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

/** The real services; the pauses only measured. */
class Messung : public OhnePausen
{
public:
    std::vector<double> schritte; // ms between two pauses
    QElapsedTimer uhr;
    /** How long a pause really lasts, outside the measure: 0, or time for the view's thread to send. */
    int pauseMs = 0;

    void Sleep(platform::DWORD) override
    {
        if (uhr.isValid())
            schritte.push_back(uhr.nsecsElapsed() / 1e6);
        if (pauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(pauseMs));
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
    platform::schriftenEinrichten();
    const int laeufe = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    bool voll = false;
    int zuschauerZahl = 0;
    int pauseMs = 0;
    for (int i = 2; i < argc; ++i) {
        const QByteArray wort = argv[i];
        if (wort == "voll")
            voll = true;
        else if (wort.startsWith("zuschauer="))
            zuschauerZahl = wort.mid(10).toInt();
        else if (wort.startsWith("pause="))
            pauseMs = wort.mid(6).toInt();
    }

    StandardWerte();
    TmainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    if (voll) {
        form.projektor()->umschalten();
        QTest::qWait(500);
    }

    std::unique_ptr<netz::NetzAnsicht> ansicht;
    std::unique_ptr<ZuschauerFaden> zuschauer;
    if (zuschauerZahl > 0) {
        ansicht = ansichtAufLoopback();
        netzAnsichtAnbinden(form, *ansicht);
        zuschauer = std::make_unique<ZuschauerFaden>(ansicht->port(), zuschauerZahl);
    }

    Messung messung;
    messung.pauseMs = pauseMs;
    platform::setzeDienste(&messung);
    for (int i = 0; i < laeufe; ++i) {
        messung.uhr.invalidate();
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    platform::setzeDienste(nullptr);

    std::printf("platform %s, %s %dx%d, %d viewers, pauses %d ms, %d runs, %zu steps: median %.3f ms, p99 "
                "%.3f ms, max %.3f ms\n",
                qPrintable(QGuiApplication::platformName()), voll ? "projector view" : "window", form.width(),
                form.height(), zuschauerZahl, pauseMs, laeufe, messung.schritte.size(),
                quantil(messung.schritte, 0.5), quantil(messung.schritte, 0.99),
                quantil(messung.schritte, 1.0));
    return 0;
}
