// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/basis/meldungen.h"

#include "kern/meldungen.h"
#include "windows/basis/text.h"

#include <windows.h>

namespace win {

Fehler::Fehler(std::wstring meldung) : m_meldung(std::move(meldung)), m_utf8(utf8(m_meldung)) {}

std::wstring anwendungsTitel()
{
    // A path longer than MAX_PATH is possible (a long folder): grow until it fits.
    std::wstring pfad(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, pfad.data(), static_cast<DWORD>(pfad.size()));
        if (n < pfad.size()) {
            pfad.resize(n);
            break;
        }
        pfad.resize(pfad.size() * 2);
    }
    const auto schnitt = pfad.find_last_of(L"\\/");
    const std::wstring name = schnitt == std::wstring::npos ? pfad : pfad.substr(schnitt + 1);
    return breit(kern::anwendungsTitel(u16(name)));
}

namespace {

void boxZeigen(std::wstring_view text, const std::wstring &titel, UINT art)
{
    const std::wstring inhalt(text);
    // Over the window the user works in; without one the box centres on the screen.
    MessageBoxW(GetActiveWindow(), inhalt.c_str(), titel.c_str(), art | MB_OK | MB_SETFOREGROUND);
}

} // namespace

void fehlerBox(std::wstring_view text)
{
    boxZeigen(text, L"Fehler", MB_ICONSTOP);
}

void hinweisBox(std::wstring_view text)
{
    boxZeigen(text, anwendungsTitel(), 0);
}

void zeigeStandardFehler(std::wstring_view meldung)
{
    boxZeigen(breit(kern::standardFehlerText(u16(meldung))), anwendungsTitel(), MB_ICONSTOP);
}

void standardFehlerUtf8(const char *meldung) noexcept
{
    try {
        zeigeStandardFehler(breit(std::string_view(meldung)));
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to show.
    }
}

} // namespace win
