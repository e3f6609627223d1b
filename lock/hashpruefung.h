// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The check of a typed password against the installation's setting, with
// the standard library and libcrypt alone: the program and the setgid helper
// stoppfink-pruefen share it, and the helper loads nothing else.

#include <cstddef>
#include <string>

/** The longest password that can be set, in bytes of UTF-8: crypt takes no longer phrase. */
constexpr int kPasswortHoechstens = 511;

enum class Pruefung {
    Richtig,
    Falsch,
    NichtEingerichtet, ///< no file, or one with nothing but blank lines and comments
    NichtLesbar,       ///< a file that cannot be read, or that is no regular file
    NichtVerstanden    ///< a file that holds something other than one usable hash
};

/** What the setting's file holds, as far as a check needs it. */
struct Einstellung
{
    /** NichtEingerichtet, NichtLesbar or NichtVerstanden where there is no hash. */
    Pruefung zustand = Pruefung::NichtEingerichtet;
    std::string hash;
    /** Why it is NichtLesbar: the error of the failed call, or 0 for a file that is no regular file. */
    int fehler = 0;
};

/**
 * Reads the setting at @p pfad: its one line that is neither blank nor a
 * comment (starting with "#"). Only a regular file is opened.
 */
Einstellung einstellungLesen(const char *pfad);

/**
 * Checks the @p laenge bytes at @p klartext against @p hash: Richtig, Falsch,
 * or NichtVerstanden for a hash crypt cannot use. An entry that no password
 * can be (too long, or holding a NUL) is wrong. The copies made are wiped.
 */
Pruefung hashPruefen(const char *klartext, std::size_t laenge, const std::string &hash);

/** Overwrites a buffer in a way the compiler may not drop. */
void wischen(void *daten, std::size_t groesse);

/** How stoppfink-pruefen answers: its exit status, and nothing else. */
namespace pruefer {
constexpr int kRichtig = 0;
constexpr int kFalsch = 1;
constexpr int kNichtEingerichtet = 2;
constexpr int kNichtLesbar = 3;
constexpr int kNichtVerstanden = 4;
constexpr int kKeineDatei = 5; ///< the setting is there, but no regular file
constexpr int kAufruf = 6;     ///< called with arguments, which it takes none of
} // namespace pruefer
