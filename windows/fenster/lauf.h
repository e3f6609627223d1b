// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a run needs of Windows beyond its window: the event loop's side of the
// hold-back (kern/rueckhalt.h), a pause that keeps answering the window
// system while user input stays queued, the input handed over after "Halt",
// and the sounds.
//
// The pause turns the message loop for painting, sent messages (the window
// manager's pings reach Wine's driver while it waits) and posted ones (a
// timer's tick, a step of the hold-back, a close the window manager asked
// for), each of which holds its handler while the run is on. User input is
// not taken from the queue at all: Windows keeps it in the order it was made,
// each message already aimed at the window it was made for.

#include "kern/rueckhalt.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace win {

/** The message that runs the next step posted by the hold-back. */
constexpr UINT kSchrittNachricht = WM_APP + 1;

/**
 * Steps of the hold-back, posted to one window as messages of their own; once
 * that window is gone, the event loop has ended and a step is dropped.
 */
class Nachreicher : public kern::Ereignisschleife
{
public:
    /** The window whose procedure answers kSchrittNachricht with naechsterSchritt(). */
    void anbinden(HWND fenster) { m_fenster = fenster; }

    void nachreichen(std::function<void()> schritt) override;
    void fehlerZeigen(std::exception_ptr fehler) noexcept override;

    /** Runs the step posted first of those still waiting. */
    void naechsterSchritt();

private:
    HWND m_fenster = nullptr;
    std::deque<std::function<void()>> m_schritte;
};

/**
 * How the program handles one message from its queue: the main loop's and
 * the hand-over's (keyboard navigation of the main window, then dispatch).
 */
using Verarbeiter = std::function<void(MSG &)>;

/**
 * Waits @p ms milliseconds from now, never less, against a deadline on the
 * performance counter, answering the window system meanwhile: paints, sent
 * and posted messages are handled, user input is left queued. A WM_QUIT met
 * meanwhile is posted again once the wait is over.
 */
void pause(std::uint32_t ms);

/**
 * Hands the user input queued during the run to the windows, in the order it
 * was made, each to the window it was aimed at: a key through @p verarbeiten
 * as any key is, together with the characters it makes; a click on a window
 * that is disabled now (Start during the run) goes nowhere, as it would have
 * gone then.
 */
void eingabenZustellen(const Verarbeiter &verarbeiten);

/** The run's timer resolution: 1 ms while one lives. */
class FeineZeit
{
public:
    FeineZeit();
    ~FeineZeit();
    FeineZeit(const FeineZeit &) = delete;
    FeineZeit &operator=(const FeineZeit &) = delete;

private:
    bool m_an;
};

/**
 * Starts the WAV file @p name (the settings' bytes, in their code page),
 * looked up from the working folder, without waiting for it. One of the
 * default names (signal1.wav to signal3.wav) the folder lacks is the
 * program's own sound of that name; any other file that cannot be read
 * gives the system's default sound.
 */
void wavSpielen(const std::string &name);

/** Keeps the screen and the system awake (@p an true), or lets them sleep again. */
void wachHalten(bool an);

} // namespace win
