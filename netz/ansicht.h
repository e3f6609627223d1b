// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The network view: a read-only page of the running clock for every other
// screen of the hall, served from a thread of its own. The program feeds it
// each step the window shows; nothing from the network reaches back.

#include "netz/stand.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QThread;

namespace netz {

class Dienst;

/** Where the view listens. */
struct Ort
{
    /** QHostAddress::Any: every address of the machine, IPv4 and IPv6. */
    QHostAddress adresse = QHostAddress(QHostAddress::Any);
    /** 0: any free port. */
    quint16 port = 0;
};

/**
 * Reads "[ADRESSE:]PORT" as given after --netz: "4711", "127.0.0.1:4711",
 * "[::1]:4711". The address must be an IP address of its own (no name to look
 * up); port 0 asks for any free port.
 * @return the place, or nothing with a German message in @p fehler
 */
std::optional<Ort> ortLesen(const QString &text, QString *fehler);

/** The fixed limits of the view, so that the network cannot grow the program. */
struct Grenzen
{
    /** Open pages (stream connections) at once; the next one is turned away. */
    int zuschauer = 256;
    /** TCP connections at once, pages included. */
    int verbindungen = 256 + 64;
    /** A request must have arrived whole, and a connection without a page be used again, within this. */
    int anfrageMs = 10000;
    /** A page whose connection answers no ping for this long is closed. */
    int stilleMs = 15000;
    /** Every this often each page gets the state again, so that it sees a lost connection. */
    int pulsMs = 500;
    /** Bytes waiting to go to one page before it counts as unable to keep up and is dropped. */
    qint64 rueckstau = 64 * 1024;
};

/**
 * A QObject only so that what is connected to it, as its context, goes with
 * it: the view is usually destroyed before the window that feeds it.
 */
class NetzAnsicht : public QObject
{
public:
    explicit NetzAnsicht(const Ort &ort, const Grenzen &grenzen = Grenzen());
    /** Closes every connection and ends the thread. */
    ~NetzAnsicht();
    NetzAnsicht(const NetzAnsicht &) = delete;
    NetzAnsicht &operator=(const NetzAnsicht &) = delete;

    /**
     * Starts the thread and listens.
     * @return false, with a German sentence in @p fehler, when the address
     * cannot be bound (the port is taken, the address is not this machine's)
     */
    bool starten(QString *fehler);

    /** The port listened on (the one chosen when 0 was asked); 0 before starten(). */
    quint16 port() const { return m_port; }

    /**
     * The addresses to open on other screens, best first: this machine's
     * addresses on the network when it listens on all of them, otherwise the
     * one it listens on.
     */
    QStringList adressen() const;

    /** Hands the state on to every page. Never waits for the network. */
    void zeigen(const Stand &stand);

private:
    Ort m_ort;
    Grenzen m_grenzen;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_faden;
    Dienst *m_dienst = nullptr;
};

} // namespace netz
