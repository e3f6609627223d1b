// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A run holds the window for its whole length, but the desktop must still
// hear from it: window managers ping and offer to kill a program that does
// not answer, exposed parts must be painted again, a Wayland compositor sees
// only what is flushed. So a pause of a run keeps the event loop turning for
// what the window system sends, and holds back everything that would start
// the program's own handlers (input, timers, close requests), until the run
// is over.

#include <QtGlobal>

#include <functional>

namespace platform {

/**
 * Waits @p ms milliseconds, never less, handling meanwhile what the window
 * system sends that is not user input. Without an application object it
 * simply blocks.
 */
void pauseMitAntwort(quint32 ms);

/**
 * Marks a run: while one lives, zurueckhalten() holds what it is given.
 * Whatever is still held when it ends is handed to the event loop, in order.
 */
class Lauf
{
public:
    Lauf();
    ~Lauf();
    Lauf(const Lauf &) = delete;
    Lauf &operator=(const Lauf &) = delete;
};

/** True while a run lasts. */
bool imLauf();

/** Runs @p handler now, or, while a run lasts, holds it back. */
void zurueckhalten(std::function<void()> handler);

/**
 * Runs what has been held back so far, in the order it came: the run calls it
 * once its counting is over. What is held back meanwhile waits for the end of
 * the run.
 */
void ZurueckgehaltenesAusfuehren();

} // namespace platform
