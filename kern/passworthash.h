// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The password setting and the check of a typed password against it. The
// setting holds one salted hash, never the password; the front end reads
// the file and brings the hash method (PasswortHashSystem), the core decides
// what the file may hold, what counts as a match and what a broken setting
// answers.

#include <cstddef>
#include <string>
#include <string_view>

namespace kern {

enum class Pruefung {
    Richtig,
    Falsch,
    NichtEingerichtet, ///< no file, or one with nothing but blank lines and comments
    NichtLesbar,       ///< a file that cannot be read, or that is no regular file
    NichtVerstanden    ///< a file that holds something other than one usable hash
};

/** The longest setting read, in bytes: a hash, and room for a few comments. A longer one is not understood.
 */
constexpr std::size_t kEinstellungHoechstens = 4096;

/** What a setting's text holds, as far as a check needs it. */
struct HashEinstellung
{
    /** NichtEingerichtet or NichtVerstanden where there is no hash. */
    Pruefung zustand = Pruefung::NichtEingerichtet;
    std::string hash;
};

/**
 * The hash in the setting's text @p inhalt (at most kEinstellungHoechstens
 * bytes): its one line that is neither blank nor a comment (starting with
 * "#"), without the white space around it. No such line: NichtEingerichtet;
 * more than one, or one that is no usable hash: NichtVerstanden.
 */
HashEinstellung hashEinstellungAuslegen(std::string_view inhalt);

/**
 * Whether @p hash has a stored hash's form: one line that starts with the
 * "$" of a method's name ("$y$" is yescrypt), without a ":" (which would cut
 * it in a passwd-style line) or a NUL. Whether the method is one it knows,
 * only the system can tell.
 */
bool hashGestaltOk(std::string_view hash);

/**
 * Whether @p a and @p b are equal, in a time that depends on their lengths
 * alone, never on where they differ.
 */
bool gleichInKonstanterZeit(std::string_view a, std::string_view b);

/**
 * The system's hash method: libxcrypt on Linux, CNG on Windows.
 *
 * Implementors note: the core calls it from passwortVergleichen and
 * passwortHashBilden alone, once per check or per new setting, on the
 * thread that asked; nothing calls it in between. The clear text comes as
 * @p klartext and @p laenge: at most kPasswortHoechstens bytes of UTF-8,
 * never a NUL among them, and no NUL behind them either (it need not end in
 * one). It is valid during the call only. An implementation
 *  - never logs, shows, stores or keeps it, nor sends it anywhere, and keeps
 *    no state between calls;
 *  - wipes every buffer it copies the clear text or an intermediate result
 *    into before it returns, on every path (the system's own work area
 *    included);
 *  - compares a computed hash with the stored one in constant time
 *    (gleichInKonstanterZeit), never with strcmp or ==;
 *  - throws nothing and shows no message: it answers.
 */
class PasswortHashSystem
{
public:
    virtual ~PasswortHashSystem() = default;

    /**
     * A new salted hash of the clear text, at @p kosten (the method's own
     * measure; 0 leaves it to the system's default); empty on failure. Its
     * salt comes from the system's source of random bytes.
     */
    virtual std::string hashBilden(const char *klartext, std::size_t laenge, unsigned long kosten) = 0;

    enum class Vergleich {
        Gleich,
        Ungleich,
        Unbrauchbar, ///< the system's method cannot use @p gespeicherterHash: no answer for any clear text
    };
    /** Hashes the clear text with the method and salt of @p gespeicherterHash and compares the two. */
    virtual Vergleich pruefen(const char *klartext, std::size_t laenge,
                              const std::string &gespeicherterHash) = 0;
};

/**
 * Checks the @p laenge bytes at @p klartext, a typed password in UTF-8,
 * against @p hash, the setting's: Richtig, Falsch, or NichtVerstanden for a
 * hash that has no hash's form (an empty one too) or that @p system cannot
 * use; those two never match. An entry that no password can be (too long,
 * or holding a NUL) is wrong: the system still hashes an empty text against
 * the setting, so a broken setting is reported all the same.
 */
Pruefung passwortVergleichen(PasswortHashSystem &system, const char *klartext, std::size_t laenge,
                             const std::string &hash);

/**
 * A new hash of the @p laenge bytes at @p klartext by @p system, at
 * @p kosten; empty where it fails, where the entry cannot be hashed (too
 * long, holding a NUL) or where what it gives is no hash that a check would
 * understand. The rules of what may be set are passwortMangel's.
 */
std::string passwortHashBilden(PasswortHashSystem &system, const char *klartext, std::size_t laenge,
                               unsigned long kosten);

} // namespace kern
