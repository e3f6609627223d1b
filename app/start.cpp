// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start.h"

#include "settings/einstelldaten.h"

Fenster::~Fenster()
{
    EinstellDialogForm = nullptr;
    einstellDialog.reset();
    PasswortForm = nullptr;
    passwort.reset();
    mainForm = nullptr;
    haupt.reset();
}

std::unique_ptr<Fenster> Hochfahren()
{
    auto fenster = std::make_unique<Fenster>();
    fenster->haupt = std::make_unique<TmainForm>();
    mainForm = fenster->haupt.get();
    fenster->passwort = std::make_unique<TPasswortForm>(mainForm);
    PasswortForm = fenster->passwort.get();
    fenster->einstellDialog = std::make_unique<TEinstellDialogForm>(mainForm);
    EinstellDialogForm = fenster->einstellDialog.get();
    mainForm->Timer1->setInterval(Einstellungen.TimerFaktor * 2000);
    return fenster;
}
