// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings dialog, and the loading of the settings record at start-up.

#include "platform/komponenten/beibedarf.h"
#include "platform/komponenten/komponenten.h"
#include "ui_EinstellDialog.h"

/**
 * The settings dialog. Each showing fills the fields from Einstellungen, and
 * "Beenden" takes them over with corrections and saves them.
 */
class TEinstellDialogForm : public platform::TDialog, public Ui::TEinstellDialogForm
{
    Q_OBJECT
public:
    /** Loads nothing: the settings are loaded once at start-up, by startWerteLaden(). */
    explicit TEinstellDialogForm(QWidget *parent = nullptr);

    /**
     * Fills Einstellungen with the defaults and the settings file in the
     * current folder, once at start-up; an error in the file is shown in a box.
     */
    static void startWerteLaden();

    void DatenAnzeigen();
    /** Takes the fields over into Einstellungen, forced into their limits; throws on a text that is no
     * number. */
    void DatenUebernehmen();

protected:
    void showEvent(QShowEvent *event) override;

private:
    static void FormCreate();
    void FormShow();
    void RadioGroup1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    bool m_gezeigt = false;
};

/** The settings dialog, built when it is first opened. */
extern platform::BeiBedarf<TEinstellDialogForm> EinstellDialogForm;
