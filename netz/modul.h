// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program sees of the network view. The view, with its HTTP and
// WebSocket server and its QR codes, is a module of its own (a shared
// library) that the program loads only when --netz asks for it: without it
// none of its libraries is loaded. Program and module are built together;
// the entry's name carries the version of this interface.

#include "netz/ort.h"
#include "netz/stand.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace netz {

/**
 * The view: a read-only page of the running clock for every other screen of
 * the hall, served from a thread of its own. A QObject only so that what is
 * connected to it, as its context, goes with it: it is destroyed before the
 * window that feeds it.
 */
class Ansicht : public QObject
{
public:
    /** Closes every connection and ends the thread. */
    ~Ansicht() override = default;

    /**
     * Starts the thread and listens.
     * @return false, with a German sentence in @p fehler, when the address
     * cannot be bound (the port is taken, the address is not this machine's)
     */
    virtual bool starten(QString *fehler) = 0;

    /**
     * The addresses to open on other screens, best first: this machine's
     * addresses on the network when it listens on all of them, otherwise the
     * one it listens on.
     */
    virtual QStringList adressen() const = 0;

    /** Hands the state on to every page. Never waits for the network. */
    virtual void zeigen(const Stand &stand) = 0;

    /**
     * From now on @p melden hears how many pages watch the stream: at once,
     * and whenever that changes, on this object's thread (the window's). One
     * listener; another replaces it.
     */
    virtual void zuschauerFolgen(std::function<void(int)> melden) = 0;
};

/** What the module offers. */
class Modul
{
public:
    /** A view that will listen at @p ort; nothing listens before Ansicht::starten(). */
    virtual std::unique_ptr<Ansicht> ansicht(const Ort &ort) = 0;

    /**
     * A panel over @p flaeche that shows where to find the view: the QR code
     * of the first of @p adressen and the first ones as text.
     * @return the panel, a child of @p flaeche
     */
    virtual QWidget *hinweis(const QStringList &adressen, QWidget *flaeche) = 0;

    /**
     * Has @p hinweis, a panel of hinweis(), say how many pages watch
     * @p ansicht, from now on; it shows the number only while it is shown.
     */
    virtual void zuschauerZeigen(Ansicht &ansicht, QWidget *hinweis) = 0;

protected:
    ~Modul() = default;
};

/** The module's own, for its entry and for tests that link the view directly. */
Modul &eigenesModul();

} // namespace netz

/** The module's one entry, a C function of this name returning the Modul. */
#define STOPPFINK_NETZ_EINSTIEG stoppfink_netz_modul_2
using StoppfinkNetzEinstieg = netz::Modul *();
