// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the dialog's field makes of typed characters, as Qt's field does:
// each key's character sent to Edit1 as the keyboard sends it (WM_CHAR, a
// pair as two), the field's text read back. The dialog stays hidden, but
// Wine makes no window without a display: there the test is skipped (77),
// and e2e_windows_passwort runs it with one.

#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include "windows/basis/text.h"
#include "windows/passwort/passwortdialog.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

HWND feld()
{
    static HWND edit1 = [] {
        win::passwortDialogAnlegen(GetModuleHandleW(nullptr));
        const HWND form = FindWindowW(L"TPasswortForm", L"Passwort-Eingabe");
        return form ? FindWindowExW(form, nullptr, L"EDIT", nullptr) : nullptr;
    }();
    return edit1;
}

std::wstring einheiten(char32_t zeichen)
{
    std::wstring text;
    if (zeichen < 0x10000) {
        text.push_back(static_cast<wchar_t>(zeichen));
    } else {
        text.push_back(static_cast<wchar_t>(0xD800 + ((zeichen - 0x10000) >> 10)));
        text.push_back(static_cast<wchar_t>(0xDC00 + ((zeichen - 0x10000) & 0x3FF)));
    }
    return text;
}

void tippen(HWND edit, const std::wstring &text)
{
    for (const wchar_t einheit : text)
        SendMessageW(edit, WM_CHAR, einheit, 1);
}

std::wstring inhalt(HWND edit)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

TEST_CASE("the field takes what Qt's field takes, and makes capitals small")
{
    const HWND edit = feld();
    REQUIRE(edit);
    struct Fall
    {
        const char *name;
        char32_t zeichen;
        const wchar_t *wird; ///< what the field holds for it; nullptr: the character itself
    };
    const Fall faelle[] = {
        {"a", U'a', nullptr},
        {"a-umlaut", 0xE4, nullptr},
        {"space", U' ', nullptr},
        {"no-break space", 0xA0, nullptr},
        {"Greek small alpha", 0x3B1, nullptr},
        {"zero-width joiner (format)", 0x200D, nullptr},
        {"soft hyphen (format)", 0xAD, nullptr},
        {"private use U+E000", 0xE000, nullptr},
        {"private use, plane 15", 0xF0000, nullptr},
        {"an emoji, plane 1", 0x1F600, nullptr},
        {"line separator", 0x2028, nullptr},
        // A pair the field takes as it comes, as Qt's looks at its first half only.
        {"unassigned, plane 5", 0x50000, nullptr},
        {"noncharacter U+10FFFF", 0x10FFFF, nullptr},
        {"unassigned U+0378", 0x378, L""},
        {"noncharacter U+FFFF", 0xFFFF, L""},
        {"noncharacter U+FDD0", 0xFDD0, L""},
        {"lone high surrogate", 0xD800, L""},
        {"lone low surrogate", 0xDC00, L""},
        {"tab", 0x9, L""},
        {"escape", 0x1B, L""},
        {"DEL", 0x7F, L""},
        {"C1 control U+0085", 0x85, L""},
        {"capital Z", U'Z', L"z"},
        {"capital A-umlaut", 0xC4, L"\u00e4"},
        {"capital sharp s", 0x1E9E, L"\u00df"},
        {"capital I with dot above: two code points", 0x130, L"i\u0307"},
        {"Deseret capital, plane 1", 0x10400, L"\U00010428"},
        {"Greek capital sigma, no final form", 0x3A3, L"\u03c3"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(std::string(fall.name));
        SetWindowTextW(edit, L"");
        tippen(edit, L"kr");
        tippen(edit, einheiten(fall.zeichen));
        tippen(edit, L"eide");
        const std::wstring soll =
            L"kr" + (fall.wird ? std::wstring(fall.wird) : einheiten(fall.zeichen)) + L"eide";
        CHECK(win::utf8(inhalt(edit)) == win::utf8(soll));
        CHECK(inhalt(edit) == soll);
    }
    SetWindowTextW(edit, L"");
}

TEST_CASE("a half of a pair that no other half follows is dropped, and the next character kept")
{
    const HWND edit = feld();
    REQUIRE(edit);
    SetWindowTextW(edit, L"");
    tippen(edit, std::wstring(L"a") + wchar_t(0xD83D) + L"b" + wchar_t(0xDE00) + L"C");
    CHECK(inhalt(edit) == L"abc");
    // Backspace is the field's own: it deletes.
    SendMessageW(edit, WM_CHAR, 0x08, 1);
    CHECK(inhalt(edit) == L"ab");
    SetWindowTextW(edit, L"");
}

TEST_CASE("pasted text goes in as if typed")
{
    const HWND edit = feld();
    REQUIRE(edit);
    const std::wstring text = L"ZOLL\tST\u00d6CK\r\n";
    REQUIRE(OpenClipboard(nullptr));
    EmptyClipboard();
    const HGLOBAL daten = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    REQUIRE(daten);
    std::memcpy(GlobalLock(daten), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(daten);
    REQUIRE(SetClipboardData(CF_UNICODETEXT, daten));
    CloseClipboard();
    SetWindowTextW(edit, L"");
    SendMessageW(edit, WM_PASTE, 0, 0);
    CHECK(win::utf8(inhalt(edit)) == "zollst\xc3\xb6"
                                     "ck");
    SetWindowTextW(edit, L"");
}

int main(int argc, char **argv)
{
    const HWND versuch = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    if (!versuch) {
        std::puts("skip: no window can be made here (Wine without a display)");
        return 77;
    }
    DestroyWindow(versuch);
    doctest::Context kontext(argc, argv);
    return kontext.run();
}
