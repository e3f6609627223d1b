// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line: stoppfink [--netz [ADRESSE:]PORT], --help, --version.

#include "netz/ort.h"

#include <QStringList>

#include <optional>

/** What the command line asks for. */
struct Aufruf
{
    /** Where the network view listens; nothing: it stays off. */
    std::optional<netz::Ort> netz;
};

/**
 * Answers --help and --version on standard output, before any window or
 * display is needed.
 * @return the exit status when the program is to end now
 */
std::optional<int> auskunftGeben(int argc, char **argv);

/**
 * Reads the arguments left once the application object took its own
 * (-platform, -display, …).
 * @return the request, or nothing with a German message in @p fehler
 */
std::optional<Aufruf> aufrufLesen(const QStringList &argumente, QString *fehler);
