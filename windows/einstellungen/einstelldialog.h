// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings unit of the Windows program: the one settings record, its
// file in the working folder, and the settings dialog.

#include "kern/einstelldaten.h"

#include <windows.h>

namespace win {

/** The one settings record; every window reads and writes it in place. */
extern ::TEinstellDaten Einstellungen;

/**
 * Creates the settings dialog hidden (at start-up, after the main window and
 * the password dialog): writes the defaults into Einstellungen and loads the
 * settings file of the current folder over them; a failure is shown in its
 * box before this returns.
 */
void einstellDialogAnlegen(HINSTANCE instanz);

/**
 * Shows the settings dialog modally over @p besitzer, its fields filled from
 * Einstellungen. Returns 1 when it ended with "Beenden" (the fields taken
 * over with corrections and saved), 2 otherwise.
 */
int einstellDialogZeigen(HWND besitzer);

} // namespace win
