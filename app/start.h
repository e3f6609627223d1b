// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "countdown/hauptfenster.h"
#include "lock/passwort.h"
#include "settings/EinstellDialog.h"

#include <memory>

/** The program's windows; destroyed in the reverse order of their creation. */
struct Fenster
{
    std::unique_ptr<TmainForm> haupt;
    std::unique_ptr<TPasswortForm> passwort;
    std::unique_ptr<TEinstellDialogForm> einstellDialog;
};

/**
 * Creates the windows in their fixed order: the main window, the password
 * dialog, then the settings dialog, whose creation writes the defaults and loads the settings file; only
 * then does the reset timer get its period. Nothing is shown yet.
 */
std::unique_ptr<Fenster> Hochfahren();
