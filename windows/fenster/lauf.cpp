// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/fenster/lauf.h"

#include "windows/fenster/ressourcen.h"

#include "kern/cp1252.h"
#include "windows/basis/meldungen.h"
#include "windows/basis/text.h"

#include <mmsystem.h>

#include <vector>

namespace win {

void Nachreicher::nachreichen(std::function<void()> schritt)
{
    // Without its window the event loop has ended for good: the step goes
    // with it. Nothing is thrown: the run's end posts from a destructor.
    if (!m_fenster || !IsWindow(m_fenster))
        return;
    m_schritte.push_back(std::move(schritt));
    if (!PostMessageW(m_fenster, kSchrittNachricht, 0, 0))
        m_schritte.pop_back();
}

void Nachreicher::fehlerZeigen(std::exception_ptr fehler) noexcept
{
    sicherAusfuehren([&fehler] { std::rethrow_exception(fehler); });
}

void Nachreicher::naechsterSchritt()
{
    if (m_schritte.empty())
        return;
    std::function<void()> schritt = std::move(m_schritte.front());
    m_schritte.pop_front();
    sicherAusfuehren(schritt);
}

namespace {

std::int64_t zaehler()
{
    LARGE_INTEGER jetzt;
    QueryPerformanceCounter(&jetzt);
    return jetzt.QuadPart;
}

std::int64_t frequenz()
{
    static const std::int64_t f = [] {
        LARGE_INTEGER wert;
        QueryPerformanceFrequency(&wert);
        return wert.QuadPart;
    }();
    return f;
}

/** What a pause takes from the queue: never user input. */
constexpr UINT kOhneEingabe = PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;

bool istMaus(UINT nachricht)
{
    return (nachricht >= WM_MOUSEFIRST && nachricht <= WM_MOUSELAST) ||
           (nachricht >= WM_NCMOUSEMOVE && nachricht <= WM_NCXBUTTONDBLCLK);
}

bool istTaste(UINT nachricht)
{
    return nachricht >= WM_KEYFIRST && nachricht <= WM_KEYLAST;
}

/** Whether @p fenster and every window it lies in take input now. */
bool nimmtEingaben(HWND fenster)
{
    for (HWND teil = fenster; teil; teil = GetParent(teil)) {
        if (!IsWindowEnabled(teil))
            return false;
        if (!(GetWindowLongPtrW(teil, GWL_STYLE) & WS_CHILD))
            break;
    }
    return fenster != nullptr;
}

} // namespace

void pause(std::uint32_t ms)
{
    const std::int64_t frist = zaehler() + (std::int64_t(ms) * frequenz() + 999) / 1000;
    bool beenden = false;
    int code = 0;
    for (;;) {
        MSG nachricht;
        while (PeekMessageW(&nachricht, nullptr, 0, 0, PM_REMOVE | kOhneEingabe)) {
            if (nachricht.message == WM_QUIT) {
                beenden = true;
                code = int(nachricht.wParam);
                continue;
            }
            TranslateMessage(&nachricht);
            DispatchMessageW(&nachricht);
        }
        const std::int64_t rest = frist - zaehler();
        if (rest <= 0)
            break;
        // Rounded up: a wait woken early only looks again.
        const DWORD warten = DWORD((rest * 1000 + frequenz() - 1) / frequenz());
        MsgWaitForMultipleObjectsEx(0, nullptr, warten, QS_PAINT | QS_POSTMESSAGE | QS_TIMER | QS_SENDMESSAGE,
                                    0);
    }
    if (beenden)
        PostQuitMessage(code);
}

void eingabenZustellen(const Verarbeiter &verarbeiten)
{
    // Taken all at once, before any of it acts: a click that moves the focus
    // must not re-aim a key made after it, while the form held the focus.
    std::vector<MSG> eingaben;
    MSG nachricht;
    while (PeekMessageW(&nachricht, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
        if (nachricht.message == WM_QUIT) {
            PostQuitMessage(int(nachricht.wParam));
            break;
        }
        eingaben.push_back(nachricht);
    }
    for (MSG &eingabe : eingaben) {
        if (!IsWindow(eingabe.hwnd))
            continue;
        if (istMaus(eingabe.message) && !nimmtEingaben(eingabe.hwnd))
            continue;
        verarbeiten(eingabe);
        if (!istTaste(eingabe.message))
            continue;
        // The characters the key made, posted by TranslateMessage, belong to it.
        MSG zeichen;
        while (PeekMessageW(&zeichen, eingabe.hwnd, WM_CHAR, WM_DEADCHAR, PM_REMOVE) ||
               PeekMessageW(&zeichen, eingabe.hwnd, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE))
            verarbeiten(zeichen);
    }
}

FeineZeit::FeineZeit() : m_an(timeBeginPeriod(1) == TIMERR_NOERROR) {}

FeineZeit::~FeineZeit()
{
    if (m_an)
        timeEndPeriod(1);
}

void wavSpielen(const std::string &name)
{
    const std::wstring datei = breit(kern::ausCp1252(name));
    // PlaySound's answer proves nothing (it says yes without a sound server),
    // so a file that cannot be read is looked for first; for it the system's
    // default sound, as the sound service gives one for a file it cannot play.
    const HANDLE offen = CreateFileW(datei.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (datei.empty() || offen == INVALID_HANDLE_VALUE) {
        // The signals' default names the folder lacks: the program's own
        // sounds, as the Linux program's from its sound folder.
        static const wchar_t *const eigene[] = {L"signal1.wav", L"signal2.wav", L"signal3.wav"};
        for (int i = 0; i < 3; ++i)
            if (CompareStringOrdinal(datei.c_str(), -1, eigene[i], -1, TRUE) == CSTR_EQUAL &&
                PlaySoundW(MAKEINTRESOURCEW(STOPPFINK_KLANG_1 + i), GetModuleHandleW(nullptr),
                           SND_ASYNC | SND_RESOURCE | SND_NODEFAULT))
                return;
        MessageBeep(MB_OK);
        return;
    }
    CloseHandle(offen);
    if (!PlaySoundW(datei.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT))
        MessageBeep(MB_OK);
}

void wachHalten(bool an)
{
    SetThreadExecutionState(an ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

} // namespace win
