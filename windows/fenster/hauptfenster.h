// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window, the countdown run and its reset timer, in plain Win32.
//
// A run is performed inside the Start button's click handler: the core
// counts down (kern/lauf.h), this window shows each step at once and pauses
// with win::pause, which answers the window system but leaves user input
// queued. What waits on a run, and in which order it comes after "Halt", is
// kern/rueckhalt.h's to say; the queued input is handed over by
// win::eingabenZustellen.

#include "kern/lauf.h"
#include "kern/rueckhalt.h"
#include "windows/basis/bildknopf.h"
#include "windows/fenster/form.h"
#include "windows/fenster/lauf.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace win {

/** True from "Halt" until Start is pressed again or the reset timer fires. */
extern bool HaltAktiv;

class TmainForm : private kern::LaufFenster
{
public:
    /** Creates the window hidden; its FormCreate runs before this returns. */
    explicit TmainForm(HINSTANCE instanz);
    TmainForm(const TmainForm &) = delete;
    TmainForm &operator=(const TmainForm &) = delete;

    HWND fenster() const { return m_fenster; }

    /** The reset timer's period in ms, once at start-up; 0: it never fires. */
    void setTimerPeriode(std::uint32_t ms) { m_timerPeriode = ms; }
    /** Shows the window (its FormShow gives Start the focus). */
    void zeigen(int anzeigeArt);

    /** One message of the main loop: keyboard navigation and F11, then dispatch. */
    void nachrichtVerarbeiten(MSG &nachricht);

    void LaufVorbereitung();
    void LaufArbeit();
    void AmpelReset() override;

    /** Whether the projector view is on. */
    bool projektorAktiv() const { return m_projektor; }

private:
    static LRESULT CALLBACK fensterProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l);
    LRESULT nachricht(UINT nachricht, WPARAM w, LPARAM l);

    void steuerelementeAnlegen();
    /** Every control at factor @p f from the origin @p dx, @p dy, its font too. */
    void anordnen(double f, int dx, int dy);
    /** Places the ordinary window on its screen's work area (at start-up: where the form says). */
    void platzieren(bool start);
    /** F11: the projector view on the window's screen, or back. */
    void projektorUmschalten();
    void zeichnen(const DRAWITEMSTRUCT &element);
    void knopfZeichnen(const DRAWITEMSTRUCT &element);
    void lichtZeichnen(const DRAWITEMSTRUCT &element);
    HBRUSH farbeFuer(HWND steuerelement, HDC dc);
    void befehl(int id, int code);

    /** Runs a click's handler now, or, for a click during a run, after it (kern/rueckhalt.h). */
    void klicken(std::function<void()> handler);
    /** Whether a modal dialog of the program is open over the window. */
    bool modalOffen() const { return !IsWindowEnabled(m_fenster); }
    void timerEin();
    void timerAus();
    void schliessen();

    void FormCreate();
    void FormShow();
    void FormClose();
    void FormKeyPress(wchar_t Key);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Label1Click();
    void Timer1Timer();

    // What a run shows and does in this window (kern/lauf.h).
    void startSperren() override;
    void phaseSetzen(kern::Laufphase phase) override;
    void lichtZeigen(int licht, kern::TColor farbe) override;
    /** Light @p licht takes @p farbe and the name that says it, without a repaint. */
    void lichtSetzen(int licht, kern::TColor farbe);
    /** The lights as at idle: top red, the others grey. */
    void lichterRuhe();
    void displayZeigen(const std::string &text, kern::TColor farbe) override;
    void lichterGezeigt() override;
    void pause(std::uint32_t ms) override;
    void systemTon() override;
    void wavSpielen(const std::string &name) override;
    void haltErreicht() override;
    void klangVorbereiten() override;
    void wachHalten(bool an) override;
    void eingabenZustellen() override;

    HINSTANCE m_instanz;
    HWND m_fenster = nullptr;
    HWND Edit1 = nullptr;
    HWND Edit2 = nullptr;
    HWND Shape1 = nullptr;
    HWND Shape2 = nullptr;
    HWND Shape3 = nullptr;
    HWND BitBtn1 = nullptr;
    HWND BitBtn2 = nullptr;
    HWND BitBtn3 = nullptr;
    HWND Label1 = nullptr;

    kern::TColor m_displayFarbe = kern::clBlue;
    kern::TColor m_licht[3] = {kern::clGray, kern::clGray, kern::clGray};
    kern::Laufphase m_phase = kern::Laufphase::Keine;

    /** Timer1: whether it is enabled, and its period. */
    bool m_timerAn = false;
    std::uint32_t m_timerPeriode = 0;

    Nachreicher m_schleife;
    kern::Rueckhalt m_rueckhalt{m_schleife};

    /** The factor of the ordinary window: the screen's dpi, or less where the form must shrink to fit. */
    double m_dpiMassstab = 1.0;
    double m_massstab = 1.0;
    bool m_projektor = false;
    WINDOWPLACEMENT m_platzVorher{};
    LONG_PTR m_stilVorher = 0;

    /** Fonts and brushes at the current factor; made anew by anordnen(). */
    HFONT m_schriftForm = nullptr;
    HFONT m_schriftAnzeige = nullptr;
    HFONT m_schriftStart = nullptr;
    HFONT m_schriftWarnung = nullptr;
    HFONT m_schriftVerweis = nullptr;
    HBRUSH m_pinselSilber = nullptr;
    HBRUSH m_pinselGelb = nullptr;

    /** The pictures of Start and Beenden. */
    Knopfbilder m_bildStart;
    Knopfbilder m_bildBeenden;

    /** The control that had the focus when the window was last deactivated. */
    HWND m_fokus = nullptr;
    /** Set when the session ends: that close needs no password. */
    bool m_sitzungEndet = false;
};

extern TmainForm *mainForm;

} // namespace win
