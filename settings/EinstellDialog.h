// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings dialog, whose creation at start-up fills the settings record.

#include "platform/komponenten/komponenten.h"
#include "ui_EinstellDialog.h"

/**
 * The settings dialog. Its creation fills Einstellungen with the defaults and
 * the settings file; each showing fills the fields from Einstellungen, and
 * "Beenden" takes them over with corrections and saves them.
 */
class TEinstellDialogForm : public platform::TDialog, public Ui::TEinstellDialogForm
{
    Q_OBJECT
public:
    explicit TEinstellDialogForm(QWidget *parent = nullptr);

    void DatenAnzeigen();
    /** Takes the fields over into Einstellungen, forced into their limits; throws on a text that is no number. */
    void DatenUebernehmen();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void RadioGroup1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    bool m_gezeigt = false;
};

extern TEinstellDialogForm *EinstellDialogForm;
