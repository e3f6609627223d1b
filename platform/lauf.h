// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What waits on a run, on Qt's side. The rule (what is held while a run is
// on, what passes, in which order it all comes after "Halt") is the core's,
// written in kern/rueckhalt.h; Lauf, imLauf() and nachDemLauf() are the
// program's handles on it. Here Qt gives it what only the event loop can:
//
// - During a pause (pauseMitAntwort, the pause kern::LaufFenster::pause asks
//   for) the event loop turns for what the window system sends: pings,
//   exposes, screen changes, accessibility queries. A window manager pings
//   and offers to kill a program that does not answer, exposed parts must be
//   painted again, a Wayland compositor sees only what is flushed.
// - User input is not handled then: the pause excludes it, and Qt keeps it
//   in its queue. eingabenZustellen() hands it to the windows after "Halt",
//   while the run is still on: a key goes to where the focus was during the
//   run, even where a click handed over before it moved the focus, and a key
//   held down is one press and its repeats, as outside a run. The close box
//   and Alt+F4 come, on X11, as user input, with the clicks, in the order
//   they were made.
// - A held handler's target is its QObject (the application object where
//   none is named), watched by a QPointer; its turn comes as a queued call to
//   the application object; an error escaping it is shown by
//   sicherAusfuehren's standard error box.

#include "kern/rueckhalt.h"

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

private:
    kern::Rueckhalt::Lauf m_lauf;
};

/** The program's one hold-back (kern/rueckhalt.h), over Qt's event loop: what Lauf and nachDemLauf() use. */
kern::Rueckhalt &rueckhalt();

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
