// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings file stores its names as Windows-1252 bytes; a front end's
// text is Unicode. These two are the one place where the two meet.

#include <string>
#include <string_view>

namespace kern {

/** Decodes Windows-1252 bytes into UTF-16. */
std::u16string ausCp1252(std::string_view bytes);
/** Encodes UTF-16 into Windows-1252; characters it lacks become '?'. */
std::string nachCp1252(std::u16string_view text);

} // namespace kern
