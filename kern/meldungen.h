// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the boxes of the platform the clock was written for name themselves
// and end their texts: the same on every front end. Texts are UTF-16, as
// both front ends hold them.

#include <string>
#include <string_view>

namespace kern {

/**
 * The application's title from the program file's name (without its
 * folder): the name up to its first dot, all but its first unit in small
 * letters (kleinSchreiben), so "stoppfink" and "STOPPFINK.EXE" both give a
 * title of that name with a capital only where the file has one first.
 */
std::u16string anwendungsTitel(std::u16string_view dateiname);

/**
 * The text of the standard error box: the message with a full stop added
 * when it ends in a character after '.' (in UTF-16 order), as the platform's
 * own box does; an empty one stays empty.
 */
std::u16string standardFehlerText(std::u16string_view meldung);

} // namespace kern
