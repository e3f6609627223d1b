// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EinstellDialog.h"
#include "main.h"
#include "passwort.h"

#include <memory>

/** The program's windows; the dialogs are destroyed before the main window. */
struct Fenster
{
    Fenster() = default;
    Fenster(const Fenster &) = delete;
    Fenster &operator=(const Fenster &) = delete;
    /** PasswortForm no longer builds into, or points at, the windows that go. */
    ~Fenster();

    std::unique_ptr<TmainForm> haupt;
    /** Built through PasswortForm when it is first needed. */
    std::unique_ptr<TPasswortForm> passwort;
    std::unique_ptr<TEinstellDialogForm> einstellDialog;
};

/**
 * Creates the windows in their fixed order: the main window, then the
 * settings dialog, whose creation writes the defaults and loads the settings
 * file; only then does the reset timer get its period. The password dialog is
 * built when PasswortForm is first used, to close the window or to open the
 * settings. Nothing is shown yet.
 */
std::unique_ptr<Fenster> Hochfahren();
