// SPDX-License-Identifier: GPL-3.0-or-later
//
// Stands in for the password dialog until its own unit is built into the
// program: an OK-or-cancel box (OK quits, for a test to end the program).
// Goes when windows/passwort comes.

#include "windows/passwort/passwortdialog.h"

#include <windows.h>

namespace win {

void passwortDialogAnlegen(HINSTANCE) {}

int passwortDialogZeigen(HWND besitzer)
{
    return MessageBoxW(besitzer, L"Passwort richtig?", L"Passwort-Eingabe", MB_OKCANCEL) == IDOK ? 1 : 2;
}

} // namespace win
