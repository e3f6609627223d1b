// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a page sends on its stream is looked at head by head before Qt reads
// it, so that a frame a client may not send is refused unseen: Qt's WebSocket
// server takes a client's unmasked frame as it takes a masked one.

#include <QtGlobal>

namespace netz {

/**
 * The head of a client's frame, read as its bytes come: FIN and opcode, the
 * mask bit, a length of 7, 16 or 64 bits, the key. It is judged as soon as
 * it can be: an unmasked frame at its second byte, a length once it is whole.
 */
class Rahmenkopf
{
public:
    /** Why a frame is refused, as the close code the server sends for it. */
    enum Urteil : quint16 {
        Gut = 0,
        /** A client's frame must be masked, and a length's highest bit 0. */
        Protokollfehler = 1002,
        /** Longer than the view takes. */
        ZuGross = 1009,
    };

    /** The longest head: two bytes, a 64-bit length, the key. */
    static constexpr int kHoechstens = 2 + 8 + 4;

    /** @p grenze: the longest payload a frame may have. */
    explicit Rahmenkopf(quint64 grenze) : m_grenze(grenze) {}

    /** How many more bytes can be taken before more is known; 0 once whole or refused. */
    int fehlt() const
    {
        if (m_urteil != Gut || m_ganz)
            return 0;
        return m_gelesen < 2 ? 2 - m_gelesen : m_kopfLaenge - m_gelesen;
    }

    /** Takes the next @p anzahl bytes of the head, at most fehlt(). */
    void lesen(const char *daten, int anzahl);

    /** Gut, or why the frame is refused. */
    Urteil urteil() const { return m_urteil; }

    /** Whether the head is whole and good. */
    bool ganz() const { return m_ganz; }

    /** The head's length in bytes, once whole. */
    int kopfLaenge() const { return m_kopfLaenge; }

    /** The payload's length, once the head is whole. */
    quint64 laenge() const { return m_laenge; }

private:
    quint64 m_grenze;
    Urteil m_urteil = Gut;
    bool m_ganz = false;
    int m_gelesen = 0;
    /** The head's length, known from its second byte on. */
    int m_kopfLaenge = 2;
    /** The bytes of the length after the second byte: 0, 2 or 8. */
    int m_laengenBytes = 0;
    quint64 m_laenge = 0;
};

} // namespace netz
