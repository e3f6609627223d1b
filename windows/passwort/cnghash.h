// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The password hash of the Windows program, on CNG: PBKDF2 with HMAC-SHA256
// and a salt of 16 random bytes, stored on one line as
//
//   $pbkdf2-sha256$i=600000$<salt>$<hash>
//
// salt and hash in base64 without padding. A check reads such a line
// strictly: any other form, and an iteration count no setting of ours can
// have, is a setting the method cannot use.

#include "kern/passworthash.h"

#include <cstddef>
#include <string>

namespace win {

/** The method's name, between the first two "$". */
constexpr char kHashVerfahren[] = "pbkdf2-sha256";
/** Iterations of a new hash at kosten 0: what the program stores. */
constexpr unsigned long kStandardRunden = 600000;
/** The most iterations a setting may ask for: more would lock the dialog for minutes at every check. */
constexpr unsigned long kHoechsteRunden = 10000000;
constexpr std::size_t kSalzBytes = 16;
constexpr std::size_t kHashBytes = 32;

/**
 * PBKDF2-HMAC-SHA256 of the @p laenge bytes at @p passwort with @p salz,
 * @p runden iterations, into the @p ausgabeLaenge bytes at @p ausgabe
 * (BCryptDeriveKeyPBKDF2). @return whether CNG gave it; on failure
 * @p ausgabe is wiped.
 */
bool pbkdf2Sha256(const char *passwort, std::size_t laenge, const unsigned char *salz, std::size_t salzLaenge,
                  unsigned long long runden, unsigned char *ausgabe, std::size_t ausgabeLaenge) noexcept;

/** The iterations of the stored hash @p hash of this method; 0 for one it cannot use. */
unsigned long hashRunden(const std::string &hash) noexcept;

/** The hash method of the Windows program, as the core asks for it. */
class CngHashSystem final : public kern::PasswortHashSystem
{
public:
    /** @p kosten: iterations, 0 for kStandardRunden; more than kHoechsteRunden fails. */
    std::string hashBilden(const char *klartext, std::size_t laenge, unsigned long kosten) noexcept override;
    Vergleich pruefen(const char *klartext, std::size_t laenge,
                      const std::string &gespeicherterHash) noexcept override;
};

/** Overwrites a buffer in a way the compiler may not drop (SecureZeroMemory). */
void wischen(void *daten, std::size_t groesse) noexcept;

} // namespace win
