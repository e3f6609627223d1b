// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A run's sequence: every step, its colours, lights and sounds, and the
// pause after it. The core decides what is shown when; the front end's
// window (LaufFenster) shows it.

#include "kern/einstelldaten.h"
#include "kern/farben.h"
#include "kern/rueckhalt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kern {

enum class Laufphase { Keine, Vorbereitung, Arbeit, Halt };

/**
 * What a run asks of the window it runs in. Called on the front end's one
 * user-interface thread, from inside the Start button's handler, which
 * returns only after "Halt".
 *
 * Front end implementors note: every call that shows something must show it
 * on the screen before it returns (a repaint now, not a queued one): no
 * event loop turns for it until the next pause. No call may run a handler of
 * the program's own (a click, a key, a timer's tick) or let user input
 * through; such things wait for the end of the run.
 */
class LaufFenster
{
public:
    virtual ~LaufFenster() = default;

    /** Disables the Start button and shows it so; the window itself takes the keyboard focus. */
    virtual void startSperren() = 0;
    /** The run's phase, for what reads the window's state (the hall view). Shows nothing itself. */
    virtual void phaseSetzen(Laufphase phase) = 0;
    /** Light @p licht (1 top, 2 middle, 3 bottom) in @p farbe, shown now. */
    virtual void lichtZeigen(int licht, TColor farbe) = 0;
    /** The display's @p text in @p farbe, shown now; a step that readers of the window see. */
    virtual void displayZeigen(const std::string &text, TColor farbe) = 0;
    /** The lights changed without a text: a step that readers of the window see. */
    virtual void lichterGezeigt() = 0;
    /**
     * Waits @p ms milliseconds, never less. Must keep answering the window
     * system (pings, exposes) and must leave user input queued for after the
     * run; must not run the program's own handlers.
     */
    virtual void pause(std::uint32_t ms) = 0;
    /** The system's default sound. Returns at once. */
    virtual void systemTon() = 0;
    /**
     * Starts the WAV file named @p name (bytes as stored, looked up from the
     * working folder) without waiting for it; a new one stops the last. A
     * file that cannot be played gives the system's default sound.
     */
    virtual void wavSpielen(const std::string &name) = 0;
    /** "Halt" is shown: the reset timer is enabled and HaltAktiv set. */
    virtual void haltErreicht() = 0;

    /** Readies the sound output, so that the first signal does not wait for the sound server. */
    virtual void klangVorbereiten() = 0;
    /**
     * Keeps the screen from blanking (@p an true) or lets it blank again.
     * A desktop that refuses is no error: the run goes on.
     */
    virtual void wachHalten(bool an) = 0;
    /**
     * Hands the user input kept back during the pauses to the windows, in the
     * order it was made, each as it was aimed then (kern/rueckhalt.h). Called
     * inside the run, the focus still where the run put it, Start still
     * disabled; a click it hands over is held by nachDemLauf().
     */
    virtual void eingabenZustellen() = 0;
    /**
     * The lights back at idle (top red, the others grey), Start enabled with
     * the focus; the phase none, unless "Halt" was reached: it stays until the
     * display is emptied. A step that readers of the window see.
     */
    virtual void AmpelReset() = 0;
};

/** A signal by the sound mode of @p daten (none, the system's, or the WAV file @p wav), chosen anew at every
 * call. */
void tonSignal(LaufFenster &fenster, const TEinstellDaten &daten, const TKurzText &wav);

/** The pause after count @p i: 950 ms, from one above the threshold @p signalAb on 800 ms. */
std::uint32_t pauseNach(int i, int signalAb);

/** The preparation: from VorbSekunden down to 1, then "Los". */
void LaufVorbereitung(LaufFenster &fenster, const TEinstellDaten &daten);
/** The work: from ArbeitSekunden - 1 down to 1, then "Halt" (a work phase of 0 runs as one of 1). */
void LaufArbeit(LaufFenster &fenster, const TEinstellDaten &daten);

/**
 * The Start button's handler: a whole run, as one call that returns after
 * "Halt". The sound readied, the screen kept awake, the preparation and the
 * work; then the screen may blank again and the input made during the run is
 * handed over, all while the run (@p rueckhalt) is on; then the lights back
 * at idle. Whatever breaks the run off (a sound or a pause failing), the
 * window comes back from it: each of those steps still happens, and the
 * first error is passed on once all of them are done.
 */
void LaufStarten(LaufFenster &fenster, const TEinstellDaten &daten, Rueckhalt &rueckhalt);

/** How long "Halt" and the warning after a key stay: the reset timer's period, in ms. */
std::uint32_t resetZeit(const TEinstellDaten &daten);

/**
 * Texts as wide as the widest a run with @p daten shows: the first count of
 * each phase (the counts after it are no longer, and every digit of the
 * display's font is as wide as any other) ending in each digit, "Los" and "Halt".
 */
std::vector<std::string> laufTexte(const TEinstellDaten &daten);

} // namespace kern
