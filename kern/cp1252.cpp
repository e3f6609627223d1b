// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/cp1252.h"

namespace kern {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. Its five unassigned
// bytes keep their Latin-1 code points, as Windows itself maps them.
constexpr char16_t kCp1252Hoch[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::u16string ausCp1252(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = b >= 0x80 && b <= 0x9F ? kCp1252Hoch[b - 0x80] : char16_t(b);
    }
    return text;
}

std::string nachCp1252(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t c : text) {
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = static_cast<char>(c);
        } else {
            for (int i = 0; i < 32; ++i) {
                if (kCp1252Hoch[i] == c) {
                    b = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        bytes.push_back(b);
    }
    return bytes;
}

} // namespace kern
