// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/lauf.h"

#include "kern/zahltext.h"

#include <algorithm>
#include <exception>

namespace kern {

namespace {

constexpr std::uint32_t kPause = 950;
constexpr std::uint32_t kSignalPause = 800;

} // namespace

void tonSignal(LaufFenster &fenster, const TEinstellDaten &daten, const TKurzText &wav)
{
    switch (daten.Tonsignal) {
    case tonKeiner:
        return;
    case tonWavDateien:
        fenster.wavSpielen(wav.text());
        return;
    default:
        fenster.systemTon();
    }
}

std::uint32_t pauseNach(int i, int signalAb)
{
    return i > signalAb + 1 ? kPause : kSignalPause;
}

void LaufVorbereitung(LaufFenster &fenster, const TEinstellDaten &daten)
{
    fenster.startSperren();
    fenster.phaseSetzen(Laufphase::Vorbereitung);
    fenster.lichtZeigen(2, clYellow);
    fenster.lichtZeigen(1, clGray);
    fenster.lichterGezeigt();

    const int signalAb = daten.VorbSignalAb;
    for (int i = daten.VorbSekunden; i >= 1; --i) {
        if (i <= signalAb)
            tonSignal(fenster, daten, daten.WavSignal1);
        fenster.displayZeigen(ZahlText(static_cast<std::uint16_t>(i), daten.Anzeige), clYellow);
        fenster.pause(pauseNach(i, signalAb));
    }
    tonSignal(fenster, daten, daten.WavSignal2);
    fenster.displayZeigen("Los", clGreen);
    fenster.pause(pauseNach(0, signalAb));
}

void LaufArbeit(LaufFenster &fenster, const TEinstellDaten &daten)
{
    fenster.startSperren();
    fenster.phaseSetzen(Laufphase::Arbeit);
    fenster.lichtZeigen(3, clGreen);
    fenster.lichtZeigen(2, clGray);
    fenster.lichterGezeigt();
    TColor farbe = clGreen;

    const int signalAb = daten.ArbeitSignalAb;
    // A work phase of 0 s (only from a settings file) runs as one of 1 s: a
    // 16-bit count down from 65535 would hold the screen for 18 hours.
    const int sekunden = std::max<int>(daten.ArbeitSekunden, 1);
    // From the threshold on the middle light joins in yellow; the count shown
    // then stays green, the next ones come in yellow.
    const auto gelbAb = [&fenster, &farbe] {
        farbe = clYellow;
        fenster.lichtZeigen(2, clYellow);
        fenster.lichterGezeigt();
    };
    for (int i = sekunden - 1; i >= 1; --i) {
        if (i <= signalAb)
            tonSignal(fenster, daten, daten.WavSignal1);
        fenster.displayZeigen(ZahlText(static_cast<std::uint16_t>(i), daten.Anzeige), farbe);
        if (i == signalAb)
            gelbAb();
        fenster.pause(pauseNach(i, signalAb));
    }
    // A threshold of 0 is reached with "Halt" itself.
    if (signalAb == 0)
        gelbAb();
    tonSignal(fenster, daten, daten.WavSignal3);
    fenster.phaseSetzen(Laufphase::Halt);
    fenster.displayZeigen("Halt", clRed);
    fenster.haltErreicht();
}

void LaufStarten(LaufFenster &fenster, const TEinstellDaten &daten, Rueckhalt &rueckhalt)
{
    std::exception_ptr fehler;
    const auto schritt = [&fehler](auto &&tun) {
        try {
            tun();
        } catch (...) {
            if (!fehler)
                fehler = std::current_exception();
        }
    };
    {
        const Rueckhalt::Lauf lauf(rueckhalt);
        schritt([&fenster, &daten] {
            // The first signal must not wait for the sound server.
            fenster.klangVorbereiten();
            // A projector that blanks in the middle of a run is the one thing a room must not see.
            fenster.wachHalten(true);
            LaufVorbereitung(fenster, daten);
            LaufArbeit(fenster, daten);
        });
        schritt([&fenster] { fenster.wachHalten(false); });
        // Keys and clicks made during the run are handled now, while the focus
        // is still on the form and Start is still disabled, as they were made: a
        // key shows the warning instead of pressing the re-enabled Start button.
        schritt([&fenster] { fenster.eingabenZustellen(); });
    }
    fenster.AmpelReset();
    if (fehler)
        std::rethrow_exception(fehler);
}

std::uint32_t resetZeit(const TEinstellDaten &daten)
{
    return std::uint32_t{daten.TimerFaktor} * 2000;
}

std::vector<std::string> laufTexte(const TEinstellDaten &daten)
{
    std::vector<std::string> texte{"Los", "Halt"};
    const int arbeit = std::max<int>(daten.ArbeitSekunden, 1) - 1;
    for (const int erste : {int(daten.VorbSekunden), arbeit}) {
        if (erste < 1)
            continue;
        std::string text = ZahlText(static_cast<std::uint16_t>(erste), daten.Anzeige);
        text.pop_back();
        for (char ziffer = '0'; ziffer <= '9'; ++ziffer)
            texte.push_back(text + ziffer);
    }
    return texte;
}

} // namespace kern
