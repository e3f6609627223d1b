// SPDX-License-Identifier: GPL-3.0-or-later
//
// Stand-ins for the password and settings dialogs until their own units are
// built into the program: the defaults and the settings file of the working
// folder are loaded, the password is an OK-or-cancel box (OK quits, for a test
// to end the program), and the settings cannot be changed. Goes when
// windows/passwort and windows/einstellungen come.

#include "kern/einstelldaten.h"
#include "windows/einstellungen/einstelldialog.h"
#include "windows/passwort/passwortdialog.h"

#include <windows.h>

#include <vector>

namespace win {

::TEinstellDaten Einstellungen;

void passwortDialogAnlegen(HINSTANCE) {}

int passwortDialogZeigen(HWND besitzer)
{
    return MessageBoxW(besitzer, L"Passwort richtig?", L"Passwort-Eingabe", MB_OKCANCEL) == IDOK ? 1 : 2;
}

void einstellDialogAnlegen(HINSTANCE)
{
    StandardWerte(Einstellungen);
    const HANDLE datei =
        CreateFileW(L"Einstell.DAT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (datei == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::uint8_t> bytes(768);
    DWORD gelesen = 0;
    const BOOL ok = ReadFile(datei, bytes.data(), DWORD(bytes.size()), &gelesen, nullptr);
    CloseHandle(datei);
    if (ok && gelesen == bytes.size())
        ausBild(Einstellungen, bytes.data(), bytes.size());
}

int einstellDialogZeigen(HWND besitzer)
{
    MessageBoxW(besitzer, L"Die Einstellungen sind hier noch nicht zu ändern.", L"Einstellungen", MB_OK);
    return 2;
}

} // namespace win
