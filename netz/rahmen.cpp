// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/rahmen.h"

namespace netz {

void Rahmenkopf::lesen(const char *daten, int anzahl)
{
    for (int i = 0; i < anzahl && fehlt() > 0; ++i) {
        const auto byte = static_cast<quint8>(daten[i]);
        if (m_gelesen == 1) {
            // A server must close the connection on a client's unmasked frame.
            if (!(byte & 0x80)) {
                m_urteil = Protokollfehler;
                return;
            }
            const quint8 kurz = byte & 0x7f;
            m_laengenBytes = kurz == 127 ? 8 : kurz == 126 ? 2 : 0;
            m_laenge = m_laengenBytes == 0 ? kurz : 0;
            m_kopfLaenge = 2 + m_laengenBytes + 4;
        } else if (m_gelesen > 1 && m_gelesen < 2 + m_laengenBytes) {
            m_laenge = (m_laenge << 8) | byte;
        }
        ++m_gelesen;
        if (m_gelesen == 2 + m_laengenBytes) {
            // Refused as Qt refuses it, but before any of it reaches Qt.
            if (m_laenge >> 63) {
                m_urteil = Protokollfehler;
                return;
            }
            if (m_laenge > m_grenze) {
                m_urteil = ZuGross;
                return;
            }
        }
        if (m_gelesen == m_kopfLaenge)
            m_ganz = true;
    }
}

} // namespace netz
