// SPDX-License-Identifier: GPL-3.0-or-later
//
// The entry: the windows in their start-up order, the reset timer's period
// once the settings are loaded, the event loop until the main window closes.

#include "kern/lauf.h"
#include "windows/basis/meldungen.h"
#include "windows/einstellungen/einstelldialog.h"
#include "windows/fenster/hauptfenster.h"
#include "windows/passwort/passwortdialog.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string_view>

namespace {

/** Whether the command line asks for the hall view, which this program does not have yet. */
bool netzVerlangt()
{
    int anzahl = 0;
    LPWSTR *argumente = CommandLineToArgvW(GetCommandLineW(), &anzahl);
    if (!argumente)
        return false;
    bool netz = false;
    for (int i = 1; i < anzahl; ++i)
        netz = netz || std::wstring_view(argumente[i]) == L"--netz";
    LocalFree(argumente);
    return netz;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instanz, HINSTANCE, PWSTR, int anzeigeArt)
{
    // Otherwise the command line is not read: the program takes no arguments.
    if (netzVerlangt())
        win::hinweisBox(L"Die Netzansicht gibt es vorerst nur unter Linux.\r\n"
                        L"Stoppfink startet ohne sie.");

    std::unique_ptr<win::TmainForm> haupt;
    win::sicherAusfuehren([&] { haupt = std::make_unique<win::TmainForm>(instanz); });
    if (!haupt)
        return 1;
    win::sicherAusfuehren([&] { win::passwortDialogAnlegen(instanz); });
    win::sicherAusfuehren([&] { win::einstellDialogAnlegen(instanz); });
    haupt->setTimerPeriode(kern::resetZeit(win::Einstellungen));
    haupt->zeigen(anzeigeArt);

    MSG nachricht;
    while (GetMessageW(&nachricht, nullptr, 0, 0) > 0)
        haupt->nachrichtVerarbeiten(nachricht);
    return int(nachricht.wParam);
}
