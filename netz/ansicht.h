// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The network view: a read-only page of the running clock for every other
// screen of the hall, served from a thread of its own. The program feeds it
// each step the window shows; nothing from the network reaches back.

#include "netz/modul.h"
#include "netz/stand.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;

namespace netz {

class Dienst;

/** The socket address of @p ort: QHostAddress::Any for every address. */
QHostAddress hostAdresse(const Ort &ort);

/**
 * The host and port of an HTTP request's Host field, in lower case, if it is
 * one: a host name (labels of letters, digits and hyphens), an IPv4 address
 * or an IPv6 address in brackets, perhaps with a port, at most 259 bytes.
 * Anything else gives an empty string.
 */
QString hostAusKopf(const QByteArray &kopf);

/**
 * What GET /qr returns for @p adresse: {"adresse": ..., "zeilen": [...]},
 * the rows of its QR code as the window's panel draws it (Hinweis::qrZeilen).
 */
QByteArray qrJson(const QString &adresse);

/** The fixed limits of the view, so that the network cannot grow the program. */
struct Grenzen
{
    /** Open pages (stream connections) at once; the next one is turned away. */
    int zuschauer = 256;
    /** TCP connections at once, pages included. */
    int verbindungen = 256 + 64;
    /**
     * Open pages from one address (one machine) at once: room for a machine's
     * tabs and kiosk windows, far from all of them, so that no machine can
     * take every place.
     */
    int zuschauerJeAdresse = 32;
    /** TCP connections from one address at once: its pages and a browser's few others. */
    int verbindungenJeAdresse = 32 + 16;
    /** A request must have arrived whole, and a connection without a page be used again, within this. */
    int anfrageMs = 10000;
    /** A page whose connection answers no ping for this long is closed. */
    int stilleMs = 15000;
    /** Every this often each page gets the state again, so that it sees a lost connection. */
    int pulsMs = 500;
    /** Bytes waiting to go to one page before it counts as unable to keep up and is dropped. */
    qint64 rueckstau = 64 * 1024;
    /**
     * Of the view's warnings (a flood of bad clients makes Qt write one for
     * nearly every request) at most one in this time goes to standard error;
     * the rest are counted. One setting for the whole program: the first view
     * started sets it.
     */
    int meldungMs = 10000;
};

/** The view as the module makes it; the tests and benchmarks make it directly. */
class NetzAnsicht final : public Ansicht
{
public:
    explicit NetzAnsicht(const Ort &ort, const Grenzen &grenzen = Grenzen());
    ~NetzAnsicht() override;
    NetzAnsicht(const NetzAnsicht &) = delete;
    NetzAnsicht &operator=(const NetzAnsicht &) = delete;

    bool starten(QString *fehler) override;
    QStringList adressen() const override;
    void zeigen(const Stand &stand) override;
    void zuschauerFolgen(std::function<void(int)> melden) override;

    /** The port listened on (the one chosen when 0 was asked); 0 before starten(). */
    quint16 port() const { return m_port; }

private:
    /** On this object's thread: the view's thread counted @p anzahl pages. */
    void zuschauerGezaehlt(int anzahl);

    Ort m_ort;
    Grenzen m_grenzen;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_faden;
    Dienst *m_dienst = nullptr;
    int m_zuschauer = 0;
    std::function<void(int)> m_folgen;
};

} // namespace netz
