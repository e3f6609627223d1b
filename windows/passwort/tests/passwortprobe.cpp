// SPDX-License-Identifier: GPL-3.0-or-later
//
// passwortprobe DATEI [SHOWINGS [besitzer]]: the password dialog as the
// main window shows it, with the setting at DATEI; prints "ergebnis N" for
// each showing and ends with the last result. With "besitzer" it is shown
// over a window of the main window's place and size, "Besitzer", else over
// none.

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
    if (!argv || argc < 2 || argc > 4)
        return 64;
    win::PasswortDatei = argv[1];
    const int anzahl = argc >= 3 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 1;
    const bool mitBesitzer = argc == 4 && std::wcscmp(argv[3], L"besitzer") == 0;
    LocalFree(argv);
    // Aware of each screen's dpi, as the program's manifest makes it.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    HWND besitzer = nullptr;
    if (mitBesitzer) {
        WNDCLASSEXW klasse{};
        klasse.cbSize = sizeof klasse;
        klasse.lpfnWndProc = DefWindowProcW;
        klasse.hInstance = instanz;
        klasse.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        klasse.lpszClassName = L"passwortprobe";
        RegisterClassExW(&klasse);
        besitzer = CreateWindowExW(0, L"passwortprobe", L"Besitzer", WS_OVERLAPPEDWINDOW, 192, 107, 790, 541,
                                   nullptr, nullptr, instanz, nullptr);
        if (!besitzer)
            return 66;
        ShowWindow(besitzer, SW_SHOW);
        UpdateWindow(besitzer);
    }
    bool angelegt = false;
    win::sicherAusfuehren([&] {
        win::passwortDialogAnlegen(instanz);
        angelegt = true;
    });
    if (!angelegt)
        return 65;
    int ergebnis = 0;
    for (int i = 0; i < anzahl; ++i) {
        ergebnis = win::passwortDialogZeigen(besitzer);
        std::printf("ergebnis %d\n", ergebnis);
        std::fflush(stdout);
    }
    return ergebnis;
}
