// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The check of a typed password against the installation's setting, with
// the standard library, libcrypt and the core alone: the program and the
// setgid helper stoppfink-pruefen share it, and the helper loads nothing
// else. What the setting may hold and what matches is the core's.

#include "kern/passwort.h"
#include "kern/passworthash.h"

#include <cstddef>
#include <string>

using kern::kPasswortHoechstens;
using kern::Pruefung;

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
 * Reads the setting at @p pfad, as kern::hashEinstellungAuslegen takes it
 * apart: its one line that is neither blank nor a comment (starting with
 * "#"). Only a regular file is opened.
 */
Einstellung einstellungLesen(const char *pfad);

/** The hash method of libxcrypt: crypt_r, and for a new hash yescrypt ("$y$"). */
class CryptHashSystem final : public kern::PasswortHashSystem
{
public:
    /** @p kosten as crypt_gensalt counts it: 1 (cheapest) to 11, 0 for libxcrypt's default. */
    std::string hashBilden(const char *klartext, std::size_t laenge, unsigned long kosten) override;
    Vergleich pruefen(const char *klartext, std::size_t laenge,
                      const std::string &gespeicherterHash) override;
};

/**
 * Checks the @p laenge bytes at @p klartext against @p hash with libxcrypt,
 * as kern::passwortVergleichen decides. The copies made are wiped.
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
