// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What waits on a run. A run holds the window from Start to "Halt", as one
// handler that returns only after "Halt" (kern/lauf.h). Yet its pauses must
// keep answering the window system, so the front end's event loop turns in
// them (the contract is at LaufFenster::pause): what turns there must start
// no handler of the program. So, while a run is on:
//
// - User input (keys, clicks, the wheel) is not handled: it stays in the
//   front end's own queue. The front end hands it over after "Halt", while
//   the run is still on, in the order it was made, each as it was aimed then.
// - Whatever else would start a handler of the program (a timer's tick, the
//   end of a window switch the window system reported, the close at the
//   session's end, a click that came by accessibility or was just handed over
//   from the queue) goes to nachDemLauf(), which holds it, in the order it
//   came. Runs may nest; only the end of the outermost one ends the run.
// - What only follows the window system passes: a window laid out anew for
//   the size the window system gave it, a screen's new size followed, a state
//   it reported noted down. It answers the desktop, as a repaint does, and
//   starts nothing the user asked for.
//
// Outside a run nachDemLauf() runs the handler at once.
//
// After "Halt", in this order: the queued input reaches the windows in the
// order it was made, each as it was aimed then (a key acts at once, a click
// is held); then the run ends (the Lauf object goes), from when on nothing
// is held; then what was held runs from the event loop, each as a step of
// its own, in the order it came, once the Start handler has returned: as if
// it had come after the run. None runs inside the run's end itself, so a
// handler that opens a modal dialog finds the next one still waiting, as it
// would after the run.
//
// - A handler whose target is gone by the run's end, or by its turn, is
//   dropped: it belonged to what is no more.
// - One whose turn comes once the next run has begun (a click handled before
//   the loop turned started it, or a handler held before it did) is held
//   again, behind what that run has held before its turn, and waits for that
//   run's end. Nothing held ever runs during a run.
// - An error escaping a handler, at once or held, ends that handler only: it
//   is shown as the front end shows an error that escaped a handler (the
//   standard error box), and the next one runs in its turn.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace kern {

/**
 * What a handler belongs to, as the front end knows it (a widget, a window,
 * the application): the hold-back asks only whether it still lives.
 */
class Ziel
{
public:
    virtual ~Ziel() = default;
    /** Whether the object the handler belongs to is still there. */
    virtual bool lebt() const = 0;
};

/**
 * What the hold-back asks of the front end's event loop. Called on the front
 * end's one user-interface thread, the one every handler runs on.
 *
 * Front end implementors note: nachreichen() posts the step and returns; it
 * never runs the step itself. The step runs when the event loop next turns,
 * as an event of its own, after every step posted before it: from the main
 * loop once the handler now running has returned, or from a loop that turns
 * inside a handler (a modal dialog's, a run's pause). A step that runs while
 * a run is on holds its handler again, which is how a pause that turns the
 * loop runs no handler of the program. A posted step may be dropped only
 * when the event loop ends for good. fehlerZeigen() shows the error and
 * returns; it runs no handler of the program's and throws nothing.
 */
class Ereignisschleife
{
public:
    virtual ~Ereignisschleife() = default;

    /** Posts @p schritt to run from the event loop, after the steps posted before it. */
    virtual void nachreichen(std::function<void()> schritt) = 0;
    /** Shows @p fehler, which escaped a handler, as the standard error box shows it. */
    virtual void fehlerZeigen(std::exception_ptr fehler) noexcept = 0;
};

/**
 * The hold-back of one program: whether a run is on, and what waits for its
 * end. Lives as long as the program's event loop; used on its thread only.
 */
class Rueckhalt
{
public:
    explicit Rueckhalt(Ereignisschleife &schleife);
    Rueckhalt(const Rueckhalt &) = delete;
    Rueckhalt &operator=(const Rueckhalt &) = delete;

    /** A run, from its start to its end: while one lives, imLauf() is true and nachDemLauf() holds. */
    class Lauf
    {
    public:
        explicit Lauf(Rueckhalt &rueckhalt);
        /** The run is over: what was held is posted to the event loop, in order. */
        ~Lauf();
        Lauf(const Lauf &) = delete;
        Lauf &operator=(const Lauf &) = delete;

    private:
        Rueckhalt &m_rueckhalt;
    };

    /** True while a run lasts. */
    bool imLauf() const { return m_tiefe > 0; }

    /**
     * Runs @p handler now, or, while a run lasts, holds it until the run is
     * over and runs it then from the event loop; dropped if @p ziel is gone
     * by then (a null @p ziel lives as long as the program). An error
     * escaping it goes to Ereignisschleife::fehlerZeigen().
     */
    void nachDemLauf(std::unique_ptr<Ziel> ziel, std::function<void()> handler);

private:
    struct Gehalten
    {
        std::unique_ptr<Ziel> ziel;
        std::function<void()> handler;
        bool lebt() const { return !ziel || ziel->lebt(); }
    };

    void laufEndet();
    /** A held handler's turn, from the event loop. */
    void amZug(const std::shared_ptr<Gehalten> &gehalten);
    /** Runs @p handler; an error escaping it is shown, never passed on. */
    void ausfuehren(const std::function<void()> &handler) noexcept;

    Ereignisschleife &m_schleife;
    int m_tiefe = 0;
    std::vector<std::shared_ptr<Gehalten>> m_gehalten;
};

} // namespace kern
