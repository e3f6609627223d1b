// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Unit passwort: the dialog that guards the settings and the closing of the
// main window. It ends with 1 only on the right password; there is no message
// on a wrong one, no limit and no delay.

#include "beibedarf.h"
#include "ui_passwort.h"

#include <QDialog>

class TPasswortForm : public QDialog, public Ui::TPasswortForm
{
    Q_OBJECT
public:
    explicit TPasswortForm(QWidget *parent = nullptr);

    /** The close box and anything else that rejects the dialog give 2, like a wrong password. */
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    /** Gives Edit1 its "*" echo on the style the dialog is drawn with. */
    void sternStilSetzen();

    void FormShow();
    void BitBtn1Click();
    void Edit1KeyPress(QChar Key);
};

/** The password dialog, built when it is first needed. */
extern platform::BeiBedarf<TPasswortForm> PasswortForm;
