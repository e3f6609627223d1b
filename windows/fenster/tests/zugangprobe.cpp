// SPDX-License-Identifier: GPL-3.0-or-later
//
// zugangprobe: what a screen reader learns of the running main window's
// controls, as Windows' standard accessible objects give it. One line per
// control in z-order, in UTF-8: its class, the name a screen reader says and
// "sichtbar" or "verborgen", parted by tabs. Exits 1 without a main window.

#include "windows/basis/text.h"

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

std::wstring zugangsName(HWND teil)
{
    IAccessible *zugang = nullptr;
    // The standard object, as WM_GETOBJECT gives it for a control that makes none of its own.
    if (FAILED(CreateStdAccessibleObject(teil, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void **>(&zugang))) ||
        !zugang)
        return L"?";
    VARIANT selbst;
    VariantInit(&selbst);
    selbst.vt = VT_I4;
    selbst.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring ergebnis;
    if (zugang->get_accName(selbst, &name) == S_OK && name)
        ergebnis.assign(name, SysStringLen(name));
    SysFreeString(name);
    zugang->Release();
    return ergebnis;
}

} // namespace

int wmain()
{
    // Lines end in "\n" alone, as the test reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const HWND haupt = FindWindowW(L"StoppfinkHauptfenster", nullptr);
    if (!haupt)
        return 1;
    for (HWND teil = GetWindow(haupt, GW_CHILD); teil; teil = GetWindow(teil, GW_HWNDNEXT)) {
        wchar_t klasse[64] = {};
        RealGetWindowClassW(teil, klasse, 64);
        const std::string zeile = win::utf8(std::wstring(klasse) + L"\t" + zugangsName(teil) + L"\t" +
                                            (IsWindowVisible(teil) ? L"sichtbar" : L"verborgen")) +
                                  "\n";
        std::fwrite(zeile.data(), 1, zeile.size(), stdout);
    }
    std::fflush(stdout);
    CoUninitialize();
    return 0;
}
