// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "countdown/hauptfenster.h"
#include "lock/passwort.h"
#include "settings/EinstellDialog.h"

#include <memory>

/**
 * The program's windows, and the one place that owns them. The names the
 * program reaches them by (mainForm, PasswortForm, EinstellDialogForm) point
 * at them from their creation until they are destroyed, in the reverse order
 * of their creation, and are null before and after.
 */
struct Fenster
{
    Fenster() = default;
    ~Fenster();
    Fenster(const Fenster &) = delete;
    Fenster &operator=(const Fenster &) = delete;

    std::unique_ptr<TmainForm> haupt;
    std::unique_ptr<TPasswortForm> passwort;
    std::unique_ptr<TEinstellDialogForm> einstellDialog;
};

/**
 * The start-up order:
 *  1. the main window;
 *  2. the password dialog;
 *  3. the settings dialog, whose creation writes the defaults and loads the
 *     settings file (an error box about it comes now, before anything is shown);
 *  4. the reset timer's period, from the settings just loaded.
 * Nothing is shown yet.
 */
std::unique_ptr<Fenster> Hochfahren();
