// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace platform {

/**
 * Converts a text to a signed 32-bit integer: leading spaces, then an optional
 * sign and decimal digits within the 32-bit range, or up to FFFFFFFF in hex
 * after "$", "x", "X", "0x" or "0X", taken as a 32-bit pattern; nothing may
 * follow. Anything else throws Fehler "'text' ist kein gültiger Integerwert".
 */
std::int32_t StrToInt(const QString &text);

/** The message of the conversion error for @p text. */
QString keinIntegerText(const QString &text);

} // namespace platform
