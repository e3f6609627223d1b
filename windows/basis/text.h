// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows' wide characters are UTF-16, as the core's texts are; the core's
// messages are UTF-8. These are the only conversions between the two.

#include <string>
#include <string_view>

namespace win {

/** UTF-8 to UTF-16; a malformed sequence becomes U+FFFD. */
std::wstring breit(std::string_view utf8);
/** UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. */
std::string utf8(std::wstring_view text);

/** The core's UTF-16 as Windows holds it. */
inline std::wstring breit(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}
/** Windows' wide text as the core holds it. */
inline std::u16string u16(std::wstring_view text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace win
