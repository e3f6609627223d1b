// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the network view listens, as given after --netz. Read by the program
// itself, which links no network library: the view's module makes a socket
// address of it.

#include <QString>

#include <optional>

namespace netz {

/** Where the view listens. */
struct Ort
{
    /**
     * An IPv4 address in its four decimal parts, or an IPv6 address (without
     * brackets, perhaps with "%SCOPE"); empty: every address of the machine,
     * IPv4 and IPv6.
     */
    QString adresse;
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

} // namespace netz
