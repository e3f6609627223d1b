// SPDX-License-Identifier: GPL-3.0-or-later
#include <doctest/doctest.h>

#include "kern/rueckhalt.h"
#include "windows/fenster/lauf.h"

#include <memory>
#include <string>

namespace {

/** A message-only window that runs the hold-back's steps, as the main window does. */
class Empfaenger
{
public:
    Empfaenger()
    {
        WNDCLASSW klasse{};
        klasse.lpfnWndProc = &Empfaenger::prozedur;
        klasse.hInstance = GetModuleHandleW(nullptr);
        klasse.lpszClassName = L"StoppfinkTestEmpfaenger";
        RegisterClassW(&klasse);
        fenster = CreateWindowExW(0, klasse.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  klasse.hInstance, nullptr);
        SetWindowLongPtrW(fenster, GWLP_USERDATA, LONG_PTR(this));
        schleife.anbinden(fenster);
    }
    ~Empfaenger()
    {
        if (IsWindow(fenster))
            DestroyWindow(fenster);
    }

    /** Turns the event loop until nothing is posted any more. */
    void abarbeiten()
    {
        MSG nachricht;
        while (PeekMessageW(&nachricht, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&nachricht);
    }

    HWND fenster = nullptr;
    win::Nachreicher schleife;

private:
    static LRESULT CALLBACK prozedur(HWND h, UINT n, WPARAM w, LPARAM l)
    {
        auto *selbst = reinterpret_cast<Empfaenger *>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (n == win::kSchrittNachricht && selbst) {
            selbst->schleife.naechsterSchritt();
            return 0;
        }
        return DefWindowProcW(h, n, w, l);
    }
};

} // namespace

TEST_CASE("what a run held comes after it, from the message loop, in its order")
{
    Empfaenger empfaenger;
    REQUIRE(empfaenger.fenster);
    kern::Rueckhalt rueckhalt(empfaenger.schleife);
    std::string spur;
    {
        const kern::Rueckhalt::Lauf lauf(rueckhalt);
        rueckhalt.nachDemLauf(nullptr, [&] { spur += "a"; });
        rueckhalt.nachDemLauf(nullptr, [&] { spur += "b"; });
        // A step that turns in the run's pause is held again, not run.
        empfaenger.abarbeiten();
        CHECK(spur.empty());
    }
    // Posted, not run, by the run's end.
    CHECK(spur.empty());
    rueckhalt.nachDemLauf(nullptr, [&] { spur += "c"; });
    CHECK(spur == "c");
    empfaenger.abarbeiten();
    CHECK(spur == "cab");
}

TEST_CASE("once the window is gone, a step is dropped, not thrown")
{
    Empfaenger empfaenger;
    kern::Rueckhalt rueckhalt(empfaenger.schleife);
    bool lief = false;
    {
        const kern::Rueckhalt::Lauf lauf(rueckhalt);
        rueckhalt.nachDemLauf(nullptr, [&] { lief = true; });
        DestroyWindow(empfaenger.fenster);
    }
    empfaenger.abarbeiten();
    CHECK_FALSE(lief);
}
