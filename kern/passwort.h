// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the password field makes of a typed text, and what the password
// setting may hold: only what the field can give, or a password that can
// never be typed would lock the settings and the quitting for good.
//
// Texts are UTF-16, as both front ends hold them (Qt's QString, the Windows
// edit field), code unit by code unit: a field can hold half of a surrogate
// pair, and the rules must see it as the field has it. Messages are UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace kern {

/** The longest password that can be set, in bytes of UTF-8: crypt takes no longer phrase. */
constexpr int kPasswortHoechstens = 511;

/** What one code point becomes in lower case: one to three code points. */
struct KleinZeichen
{
    int laenge = 1;
    char32_t zeichen[3] = {};
};

/**
 * The small letter of @p zeichen, as the field makes it (Qt's
 * QString::toLower, Unicode 14.0): the full mapping, so U+0130 gives "i"
 * and U+0307, but no rule that looks at the neighbours (a final sigma stays
 * σ). A surrogate, an unassigned code point or one beyond U+10FFFF stays
 * itself.
 */
KleinZeichen kleinZeichen(char32_t zeichen);

/**
 * @p text with every code point in lower case, unit for unit what Qt's
 * QString::toLower gives, down to its handling of a half that is no pair's:
 * a text in which no code point changes comes back as it is, lone halves
 * and all; otherwise the text before the first code point that changes
 * stays, and behind it each lone half becomes U+FFFD, except the high
 * halves at the very end, which stay. The result is made at its full size
 * at once, never grown.
 */
std::u16string kleinSchreiben(std::u16string_view text);

/** Whether kleinSchreiben gives @p text back unchanged: no code point in it changes. */
bool kleinGeschrieben(std::u16string_view text);

/** A control character: Unicode's category Cc (U+0000 to U+001F, U+007F to U+009F). */
bool steuerzeichen(char32_t zeichen);

/** A noncharacter: U+FDD0 to U+FDEF, and the last two code points of every plane. */
bool nichtzeichen(char32_t zeichen);

/** A code point Unicode 14.0 does not assign (the category Cn), the noncharacters among them. */
bool nichtVergeben(char32_t zeichen);

/** Why a text cannot be the password; the first that applies, in this order. */
enum class PasswortMangel {
    Keiner,
    Leer,
    Zeilenumbruch,  ///< CR, LF, U+2028 or U+2029
    Nullzeichen,    ///< U+0000
    Steuerzeichen,  ///< any other control character
    Surrogat,       ///< half a UTF-16 pair
    NichtVergeben,  ///< a code point Unicode does not assign, or a noncharacter
    Grossbuchstabe, ///< a code point whose small letter is another
    ZuLang,         ///< more than kPasswortHoechstens bytes of UTF-8
};

/**
 * What keeps @p passwort from being set. The field takes no control
 * character (Tab moves the focus, it drops the others), no code point
 * Unicode does not assign and no half of a pair, and it makes every capital
 * small; a password made of any of them could never match. Makes no copy of
 * the text.
 */
PasswortMangel passwortMangel(std::u16string_view passwort);

/** The German message for @p mangel, in UTF-8; empty for Keiner. */
std::string mangelText(PasswortMangel mangel);

} // namespace kern
