// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kern {

/**
 * Reads a text as a signed 32-bit integer: leading spaces, then an optional
 * sign and decimal digits within the 32-bit range, or up to FFFFFFFF in hex
 * after "$", "x", "X", "0x" or "0X", taken as a 32-bit pattern; nothing may
 * follow. Nothing for anything else; the front end shows keinIntegerText().
 */
std::optional<std::int32_t> zahlLesen(std::u16string_view text);

/** The message for a text that is no integer, UTF-8, with @p textUtf8 in it whole. */
std::string keinIntegerText(std::string_view textUtf8);

} // namespace kern
