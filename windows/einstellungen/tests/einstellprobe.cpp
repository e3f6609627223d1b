// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog on its own, as the main window shows it, for a test
// that drives it: created (the settings file of the current folder loaded),
// shown once, its result the exit code.
#include "windows/einstellungen/einstelldialog.h"

int WINAPI WinMain(HINSTANCE instanz, HINSTANCE, LPSTR, int)
{
    win::einstellDialogAnlegen(instanz);
    return win::einstellDialogZeigen(nullptr);
}
