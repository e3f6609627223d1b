// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line: stoppfink [--netz [ADRESSE:]PORT [--netz-name NAME]], --help, --version.

#include "netz/ort.h"

#include <QString>
#include <QStringList>

#include <optional>

/** What the command line asks for. */
struct Aufruf
{
    /** Where the network view listens; nothing: it stays off. */
    std::optional<netz::Ort> netz;
    /**
     * The view's name on its pages, so that a hall with several clocks tells
     * them apart: --netz-name, or this machine's host name. Empty while the
     * view is off.
     */
    QString netzName;
};

/** The longest name --netz-name takes, in characters: the pages show it small, on one line. */
constexpr int kNetzNameLaenge = 64;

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
