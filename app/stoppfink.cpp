// SPDX-License-Identifier: GPL-3.0-or-later
//
// The entry: the windows are created in a fixed order, because the settings
// record is filled while the settings dialog is created, after the main
// window already exists; only then does the reset timer get its period.

#include "EinstellDialog.h"
#include "main.h"
#include "meldungen.h"

#include <QApplication>
#include <QFont>

namespace {

/** Catches what a handler let escape, so that no exception crosses the event loop. */
class Anwendung : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *empfaenger, QEvent *event) override
    {
        bool ergebnis = false;
        platform::Abfangen([&] { ergebnis = QApplication::notify(empfaenger, event); });
        return ergebnis;
    }
};

} // namespace

int main(int argc, char **argv)
{
    Anwendung anwendung(argc, argv);
    anwendung.setStyle(QStringLiteral("Fusion"));
    // The windows name the classic dialog font; its metric twin here is Liberation Sans.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));

    TmainForm hauptfenster;
    mainForm = &hauptfenster;
    TEinstellDialogForm einstellDialog(&hauptfenster);
    EinstellDialogForm = &einstellDialog;

    mainForm->Timer1->setInterval(Einstellungen.TimerFaktor * 2000);

    mainForm->show();
    return anwendung.exec();
}
