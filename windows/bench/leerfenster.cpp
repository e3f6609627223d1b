// SPDX-License-Identifier: GPL-3.0-or-later
//
// The yardstick for the Windows program's start-up time and memory: the
// smallest Win32 program that shows a window of the main window's client
// size (782 x 507), built the same way (statically, the same flags).

#include <windows.h>

namespace {

LRESULT CALLBACK fensterProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l)
{
    if (nachricht == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(fenster, nachricht, w, l);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instanz, HINSTANCE, PWSTR, int zeigen)
{
    WNDCLASSW klasse{};
    klasse.lpfnWndProc = fensterProzedur;
    klasse.hInstance = instanz;
    klasse.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    klasse.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    klasse.lpszClassName = L"Leerfenster";
    RegisterClassW(&klasse);
    RECT rahmen{0, 0, 782, 507};
    AdjustWindowRect(&rahmen, WS_OVERLAPPEDWINDOW, FALSE);
    HWND fenster = CreateWindowW(L"Leerfenster", L"Leerfenster", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, rahmen.right - rahmen.left, rahmen.bottom - rahmen.top,
                                 nullptr, nullptr, instanz, nullptr);
    ShowWindow(fenster, zeigen);
    UpdateWindow(fenster);
    MSG nachricht;
    while (GetMessageW(&nachricht, nullptr, 0, 0) > 0) {
        TranslateMessage(&nachricht);
        DispatchMessageW(&nachricht);
    }
    return 0;
}
