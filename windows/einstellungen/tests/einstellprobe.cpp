// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog on its own, as the main window shows it, for a test
// that drives it: created (the settings file of the current folder loaded),
// then shown as often as the command line says (once without a number), each
// time after the last one ended; the last result is the exit code.
#include "windows/einstellungen/einstelldialog.h"

#include <cstdlib>

int WINAPI WinMain(HINSTANCE instanz, HINSTANCE, LPSTR befehlszeile, int)
{
    const int mal = std::atoi(befehlszeile);
    win::einstellDialogAnlegen(instanz);
    int ergebnis = 2;
    for (int i = 0; i < (mal > 0 ? mal : 1); ++i)
        ergebnis = win::einstellDialogZeigen(nullptr);
    return ergebnis;
}
