// SPDX-License-Identifier: GPL-3.0-or-later
//
// How soon a step of the run reaches the network view's viewers: the windows
// built as the program builds them (hochfahren, then the view bound to the
// main window), N viewers on a thread of their own, and RUNS runs of the
// default settings. Each step is timed as the window emits it (gezeigt) and
// as each viewer receives it, on the same steady clock; the run's pauses are
// real pauses of the event loop, only shorter (PAUSE ms each), so that the
// view's thread sends while the window waits, as in a run.
//
// usage: bench_netz [N [RUNS [PAUSE]]]    (under Xvfb; defaults 256 5 50)
//
// Prints the latency's median, p99 and maximum over every step and viewer,
// and fails (exit 1) when a viewer missed a step or got a wrong one.

#include "app/start.h"
#include "bench/zuschauerfaden.h"
#include "netz/ansicht.h"
#include "platform/komponenten/komponenten.h"
#include "platform/lauf.h"
#include "platform/platform.h"
#include "settings/einstelldaten.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

/** Pauses that really pass, only shorter; silent; nothing else reaches the desktop. */
class KurzePausen : public platform::Dienste
{
public:
    explicit KurzePausen(quint32 ms) : m_ms(ms) {}
    void Sleep(platform::DWORD) override { platform::pauseMitAntwort(m_ms); }
    void MessageBeep(platform::UINT) override {}
    void sndPlaySoundA(const QByteArray &, platform::UINT) override {}
    void ShellExecuteA(QWidget *, const QByteArray &, const QByteArray &, const QByteArray &,
                       const QByteArray &, int) override
    {
    }
    void boxZeigen(platform::BoxArt, const QString &, const QString &) override {}
    void klangVorbereiten() override {}
    void wachHalten(bool) override {}

private:
    quint32 m_ms;
};

struct Schritt
{
    std::int64_t zeitNs;
    QString zeile; ///< the state as a viewer's record has it
};

QString zeileVon(const netz::Stand &stand)
{
    return netz::Zuschauer::zeile(QJsonDocument::fromJson(netz::alsJson(stand, 0)).object());
}

double quantil(std::vector<double> &werte, double q)
{
    return werte[std::min(werte.size() - 1, static_cast<std::size_t>(q * werte.size()))];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication anwendung(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    platform::schriftenEinrichten();
    const int anzahl = argc > 1 ? std::max(1, std::atoi(argv[1])) : 256;
    const int laeufe = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto pause = static_cast<quint32>(argc > 3 ? std::max(1, std::atoi(argv[3])) : 50);

    // No settings file: the defaults, and nothing written where the bench was started.
    QTemporaryDir ordner;
    QDir::setCurrent(ordner.path());
    KurzePausen dienste(pause);
    platform::setzeDienste(&dienste);
    const std::unique_ptr<Fenster> fenster = hochfahren();
    if (!fenster)
        return 1;
    StandardWerte();
    Einstellungen.Tonsignal = tonKeiner;
    TmainForm &form = *fenster->haupt;

    const std::unique_ptr<netz::NetzAnsicht> ansichtZeiger = ansichtAufLoopback();
    netz::NetzAnsicht &ansicht = *ansichtZeiger;
    // Timed first, then handed to the view, as each step is shown.
    std::vector<Schritt> schritte;
    const auto aufnehmen = [&] {
        const std::int64_t zeit = netz::jetztNs();
        const QString zeile = zeileVon(standDesFensters(form));
        if (schritte.empty() || schritte.back().zeile != zeile)
            schritte.push_back({zeit, zeile});
    };
    aufnehmen();
    QObject::connect(&form, &TmainForm::gezeigt, &form, aufnehmen);
    netzAnsichtAnbinden(form, ansicht);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    ZuschauerFaden zuschauer(ansicht.port(), anzahl);
    for (int i = 0; i < laeufe; ++i)
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    // The last steps' way out, and the display emptied after the last "Halt".
    QTest::qWait(Einstellungen.TimerFaktor * 2000 + 500);

    std::vector<double> verzug;
    long fehlend = 0, falsch = 0;
    zuschauer.mit([&](netz::Zuschauer &z) {
        for (const auto &liste : z.empfaenge()) {
            // The first message is the state at connection; its step number is where the list stands.
            const std::uint64_t basis = liste.front().schritt;
            const auto erster = std::find_if(schritte.begin(), schritte.end(), [&](const Schritt &s) {
                return s.zeile == z.staende()[liste.front().stand];
            });
            const auto beginn = static_cast<std::size_t>(erster - schritte.begin());
            std::vector<bool> gesehen(schritte.size());
            for (const auto &empfang : liste) {
                const std::size_t index = beginn + (empfang.schritt - basis);
                if (index >= schritte.size() || schritte[index].zeile != z.staende()[empfang.stand]) {
                    ++falsch;
                    continue;
                }
                if (gesehen[index])
                    continue;
                gesehen[index] = true;
                if (empfang.schritt != basis)
                    verzug.push_back((empfang.zeitNs - schritte[index].zeitNs) / 1e6);
            }
            fehlend += std::count(gesehen.begin() + static_cast<long>(beginn), gesehen.end(), false);
        }
    });
    platform::setzeDienste(nullptr);
    std::sort(verzug.begin(), verzug.end());
    std::printf("%d viewers, %d runs, %zu steps, pauses of %u ms: %zu receipts, latency median %.2f ms, "
                "p99 %.2f ms, max %.2f ms; missed %ld, wrong %ld\n",
                anzahl, laeufe, schritte.size(), pause, verzug.size(), quantil(verzug, 0.5),
                quantil(verzug, 0.99), verzug.empty() ? 0.0 : verzug.back(), fehlend, falsch);
    return fehlend || falsch || verzug.empty() ? 1 : 0;
}
