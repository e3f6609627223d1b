// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What waits on a run. A run holds the window from Start to "Halt", as one
// click handler, yet the desktop must still hear from it: window managers
// ping and offer to kill a program that does not answer, exposed parts must
// be painted again, a Wayland compositor sees only what is flushed. So:
//
// - During a pause (pauseMitAntwort) the event loop turns for what the window
//   system sends: pings, exposes, screen changes, accessibility queries.
// - User input (keys, clicks, the wheel) is not handled then: Qt keeps it in
//   its queue. eingabenZustellen() hands it to the windows after "Halt",
//   while the run is still on.
// - Whatever else would start a handler of the program while a run is on (a
//   timer's tick, the end of a window switch the window system reported, the
//   close at the session's end, a click that came by accessibility or was
//   just handed over from Qt's queue) goes to nachDemLauf(), which holds it.
//   The close box and Alt+F4 come, on X11, as user input, with the clicks,
//   in the order they were made.
// - What only follows the window system passes: a window laid out anew for
//   the size the window system gave it, a screen's new size followed, a
//   state it reported noted down. It answers the desktop, as a repaint does,
//   and starts nothing the user asked for.
//
// After "Halt", in this order: the queued input reaches the windows in the
// order it was made, each as it was aimed then (a key acts at once, a click
// is held): a key goes to where the focus was during the run, even where a
// click handed over before it moved the focus, and a key held down is one
// press and its repeats, as outside a run. Then the run ends (the Lauf object
// goes), from when on nothing is held; then what was held runs from the event
// loop, each as an event of its own, in the order it came, once the Start
// handler has returned: as if it had come after the run. Nothing held runs
// during a run: should the next one begin first, it waits for that one's end.

#include <QtGlobal>

#include <functional>

class QObject;

namespace platform {

/**
 * Waits @p ms milliseconds, never less, handling meanwhile what the window
 * system sends that is not user input. Without an application object it
 * simply blocks.
 */
void pauseMitAntwort(quint32 ms);

/** A run, from its start to its end: while one lives, imLauf() is true and nachDemLauf() holds. */
class Lauf
{
public:
    Lauf();
    /** The run is over: what nachDemLauf() held is handed to the event loop, in order. */
    ~Lauf();
    Lauf(const Lauf &) = delete;
    Lauf &operator=(const Lauf &) = delete;
};

/** True while a run lasts. The program's one answer to whether a run is on. */
bool imLauf();

/**
 * Runs @p handler now, or, while a run lasts, holds it until the run is over
 * and runs it then from the event loop; dropped if @p ziel (nullptr: the
 * application object) is gone by then.
 * An error escaping it is shown in the standard error box.
 */
void nachDemLauf(QObject *ziel, std::function<void()> handler);

/**
 * Hands the user input that Qt kept back during the pauses to the windows,
 * in the order it was made: keys to the widget that holds the focus now, as
 * they were typed while it held it. The run calls it once its counting is
 * over, the focus still where it was during the run.
 */
void eingabenZustellen();

} // namespace platform
