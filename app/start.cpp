// SPDX-License-Identifier: GPL-3.0-or-later
#include "start.h"

Fenster::~Fenster()
{
    // Only Hochfahren() sets a builder, and it builds into these windows.
    PasswortForm.bauenMit(nullptr);
    if (PasswortForm.vorhanden() == passwort.get())
        PasswortForm = nullptr;
}

std::unique_ptr<Fenster> Hochfahren()
{
    auto fenster = std::make_unique<Fenster>();
    fenster->haupt = std::make_unique<TmainForm>();
    mainForm = fenster->haupt.get();
    // Only closing the window and opening the settings ask for the password:
    // the dialog is built then, not on the way to the main window.
    PasswortForm = nullptr;
    PasswortForm.bauenMit([ziel = fenster.get()] {
        ziel->passwort = std::make_unique<TPasswortForm>(ziel->haupt.get());
        return ziel->passwort.get();
    });
    fenster->einstellDialog = std::make_unique<TEinstellDialogForm>(mainForm);
    EinstellDialogForm = fenster->einstellDialog.get();
    mainForm->Timer1->setInterval(Einstellungen.TimerFaktor * 2000);
    return fenster;
}
