// SPDX-License-Identifier: GPL-3.0-or-later
//
// passwortprobe DATEI [SHOWINGS]: the password dialog as the main window
// shows it, with the setting at DATEI; prints "ergebnis N" for each showing
// and ends with the last result.

#include "windows/basis/meldungen.h"
#include "windows/passwort/passwortdatei.h"
#include "windows/passwort/passwortdialog.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int wWinMain(HINSTANCE instanz, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2 || argc > 3)
        return 64;
    win::PasswortDatei = argv[1];
    const int anzahl = argc == 3 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 1;
    LocalFree(argv);
    bool angelegt = false;
    win::sicherAusfuehren([&] {
        win::passwortDialogAnlegen(instanz);
        angelegt = true;
    });
    if (!angelegt)
        return 65;
    int ergebnis = 0;
    for (int i = 0; i < anzahl; ++i) {
        ergebnis = win::passwortDialogZeigen(nullptr);
        std::printf("ergebnis %d\n", ergebnis);
        std::fflush(stdout);
    }
    return ergebnis;
}
