// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialog that guards the settings and the closing of the main window. It
// ends with mrOk only on the right password; the close box gives mrCancel,
// like a wrong password. There is no message on a wrong one, no limit and no
// delay.

#include "platform/komponenten/beibedarf.h"
#include "platform/komponenten/komponenten.h"
#include "ui_passwort.h"

class TPasswortForm : public platform::TDialog, public Ui::TPasswortForm
{
    Q_OBJECT
public:
    explicit TPasswortForm(QWidget *parent = nullptr);
    void done(int ergebnis) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    /** Gives Edit1 its "*" echo on the style the dialog is drawn with. */
    void sternStilSetzen();
    /** Empties Edit1 and forgets what its undo steps could bring back. */
    void feldWischen();

    void FormShow();
    void BitBtn1Click();
    void Edit1KeyPress(QChar Key);
};

/** The password dialog, built when it is first needed. */
extern platform::BeiBedarf<TPasswortForm> PasswortForm;
