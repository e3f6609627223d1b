// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog on its own, as the main window shows it, for a test
// that drives it: created (the settings file of the current folder loaded),
// then shown as often as the command line says (once without a number), each
// time after the last one ended; the last result is the exit code. The
// result of each showing is added to "einstellprobe.txt" in the current
// folder as it ends, so that a test knows when the next one begins.
#include "windows/einstellungen/einstelldialog.h"

#include <cstdlib>
#include <string>

namespace {

void festhalten(int mal, int ergebnis)
{
    HANDLE datei = CreateFileW(L"einstellprobe.txt", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (datei == INVALID_HANDLE_VALUE)
        return;
    const std::string zeile = std::to_string(mal) + " " + std::to_string(ergebnis) + "\n";
    DWORD geschrieben = 0;
    WriteFile(datei, zeile.data(), static_cast<DWORD>(zeile.size()), &geschrieben, nullptr);
    CloseHandle(datei);
}

} // namespace

int WINAPI WinMain(HINSTANCE instanz, HINSTANCE, LPSTR befehlszeile, int)
{
    const int mal = std::atoi(befehlszeile);
    // Aware of each screen's dpi, as the program's manifest makes it.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    win::einstellDialogAnlegen(instanz);
    int ergebnis = 2;
    for (int i = 1; i <= (mal > 0 ? mal : 1); ++i) {
        ergebnis = win::einstellDialogZeigen(nullptr);
        festhalten(i, ergebnis);
    }
    return ergebnis;
}
