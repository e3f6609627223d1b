// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The password dialog that guards the settings and quitting.

#include <windows.h>

namespace win {

/** Creates the password dialog hidden, once at start-up (after the main window). */
void passwortDialogAnlegen(HINSTANCE instanz);

/**
 * Shows it modally over @p besitzer with an empty field. Returns 1 when the
 * typed text is the installation's password, 2 otherwise (a wrong or empty
 * one, its close box, a setting that cannot be read).
 */
int passwortDialogZeigen(HWND besitzer);

} // namespace win
