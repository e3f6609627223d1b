// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/passwort/passwortdialog.h"

#include "kern/passwort.h"
#include "windows/basis/meldungen.h"
#include "windows/basis/skalierung.h"
#include "windows/passwort/cnghash.h"
#include "windows/passwort/passwortdatei.h"

#include <array>
#include <string>

namespace win {

namespace {

constexpr wchar_t kKlasse[] = L"TPasswortForm";
constexpr int kEdit1 = 101;
constexpr int kBitBtn1 = 102;
/** The outer size as laid out at 96 dpi, and the controls' places. */
constexpr int kBreite = 367;
constexpr int kHoehe = 150;
constexpr Rechteck kPlatzLabel1{16, 16, 172, 16};
constexpr Rechteck kPlatzEdit1{152, 40, 121, 28};
constexpr Rechteck kPlatzBitBtn1{216, 88, 129, 25};
/** The fonts' pixel heights as laid out: the form's, the label's and the field's. */
constexpr int kFormPixel = 11;
constexpr int kLabelPixel = 13;
constexpr int kFeldPixel = 16;

/** A font by its pixel height, as the form gives it; freed with the holder. */
class Schrift
{
public:
    Schrift() = default;
    Schrift(const Schrift &) = delete;
    Schrift &operator=(const Schrift &) = delete;
    ~Schrift() { freigeben(); }
    /** Made anew at @p pixel; the old one goes, so the windows that had it get the new one before they paint.
     */
    void anlegen(int pixel)
    {
        freigeben();
        m_schrift =
            CreateFontW(-pixel, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    }
    HFONT handle() const { return m_schrift; }

private:
    void freigeben()
    {
        if (m_schrift)
            DeleteObject(m_schrift);
        m_schrift = nullptr;
    }

    HFONT m_schrift = nullptr;
};

/**
 * The password dialog. It ends with 1 only on the right password; the close
 * box gives 2, like a wrong password. There is no message on a wrong one, no
 * limit and no delay.
 */
class TPasswortForm
{
public:
    void anlegen(HINSTANCE instanz);
    int zeigen(HWND besitzer);

    HWND PasswortForm = nullptr;
    HWND Label1 = nullptr;
    HWND Edit1 = nullptr;
    HWND BitBtn1 = nullptr;

private:
    static LRESULT CALLBACK formProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l);
    static LRESULT CALLBACK feldProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l);
    LRESULT feldNachricht(UINT nachricht, WPARAM w, LPARAM l);

    void FormShow();
    void BitBtn1Click();
    /** @return whether the key goes on to the field. */
    bool Edit1KeyPress(wchar_t Key);

    /** Puts @p zeichen into the field where the caret is, as the field takes it. */
    void zeichenNehmen(char32_t zeichen);
    void einfuegen();
    /** Ends the showing with @p ergebnis, the field emptied. */
    void done(int ergebnis);
    /** Empties Edit1 and forgets what its undo step could bring back. */
    void feldWischen();
    void platzieren(HWND besitzer);
    /** Lays the form out for @p dpi: places, sizes, fonts and the outer size grow by the dpi rule. */
    void anordnen(UINT dpi);

    WNDPROC m_feldAlt = nullptr;
    Schrift m_formSchrift, m_labelSchrift, m_feldSchrift;
    /** The first half of a pair typed as two characters, until the second comes. */
    wchar_t m_hoheHaelfte = 0;
    /** The control that has the focus while the dialog is active, and gets it back when it is again. */
    HWND m_fokus = nullptr;
    bool m_gezeigt = false; ///< shown once: later showings keep its place
    bool m_offen = false;
    bool m_fertig = false;
    int m_ergebnis = 2;
};

TPasswortForm Form;

bool hoheHaelfte(wchar_t einheit)
{
    return einheit >= 0xD800 && einheit <= 0xDBFF;
}

bool tiefeHaelfte(wchar_t einheit)
{
    return einheit >= 0xDC00 && einheit <= 0xDFFF;
}

/** What the field does with a key's character, as Qt's field does: drops a control character, */
/** one Unicode does not assign and half a pair (a whole pair it takes, as it comes). */
bool feldNimmt(char32_t zeichen)
{
    if (zeichen >= 0x10000)
        return true;
    return !kern::steuerzeichen(zeichen) && !kern::nichtVergeben(zeichen) &&
           !(zeichen >= 0xD800 && zeichen <= 0xDFFF);
}

void anhaengen(std::wstring &text, char32_t zeichen)
{
    if (zeichen < 0x10000) {
        text.push_back(static_cast<wchar_t>(zeichen));
        return;
    }
    zeichen -= 0x10000;
    text.push_back(static_cast<wchar_t>(0xD800 + (zeichen >> 10)));
    text.push_back(static_cast<wchar_t>(0xDC00 + (zeichen & 0x3FF)));
}

/** Wipes a wide text's characters where it goes. */
struct GewischterText
{
    std::wstring text;
    ~GewischterText() { wischen(text.data(), text.size() * sizeof(wchar_t)); }
};

void TPasswortForm::anlegen(HINSTANCE instanz)
{
    WNDCLASSEXW klasse{};
    klasse.cbSize = sizeof klasse;
    klasse.lpfnWndProc = formProzedur;
    klasse.hInstance = instanz;
    klasse.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    klasse.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    klasse.lpszClassName = kKlasse;
    if (!RegisterClassExW(&klasse) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Fehler(L"Das Passwort-Fenster lässt sich nicht anlegen.");
    m_formSchrift.anlegen(kFormPixel);
    m_labelSchrift.anlegen(kLabelPixel);
    m_feldSchrift.anlegen(kFeldPixel);

    PasswortForm =
        CreateWindowExW(WS_EX_CONTROLPARENT, kKlasse, L"Passwort-Eingabe", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, kBreite, kHoehe, nullptr, nullptr, instanz, nullptr);
    if (!PasswortForm)
        throw Fehler(L"Das Passwort-Fenster lässt sich nicht anlegen.");
    const auto kind = [&](const wchar_t *art, const wchar_t *text, DWORD stil, DWORD erweitert,
                          const Rechteck &r, int id, const Schrift &schrift) {
        HWND fenster = CreateWindowExW(erweitert, art, text, WS_CHILD | WS_VISIBLE | stil, r.x, r.y, r.b, r.h,
                                       PasswortForm, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       instanz, nullptr);
        if (!fenster)
            throw Fehler(L"Das Passwort-Fenster lässt sich nicht anlegen.");
        SendMessageW(fenster, WM_SETFONT, reinterpret_cast<WPARAM>(schrift.handle()), FALSE);
        return fenster;
    };
    // Made in the tab order: the field first, then OK.
    // Laid out at 96 dpi, then for the window's own dpi once it exists.
    Label1 = kind(L"STATIC", L"Geben Sie das Passwort ein!", SS_LEFT, 0, kPlatzLabel1, -1, m_labelSchrift);
    Edit1 = kind(L"EDIT", L"", WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kPlatzEdit1,
                 kEdit1, m_feldSchrift);
    BitBtn1 = kind(L"BUTTON", L"OK", WS_TABSTOP | BS_PUSHBUTTON, 0, kPlatzBitBtn1, kBitBtn1, m_formSchrift);
    SendMessageW(Edit1, EM_SETPASSWORDCHAR, L'*', 0);
    // The field lays out its whole echo at every key: one character more
    // than the longest password keeps a key's cost bounded, and an entry cut
    // off there still can never match.
    SendMessageW(Edit1, EM_SETLIMITTEXT, kern::kPasswortHoechstens + 1, 0);
    m_feldAlt = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Edit1, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(feldProzedur)));
    const UINT dpi = GetDpiForWindow(PasswortForm);
    if (dpi != kLayoutDpi)
        anordnen(dpi);
}

void TPasswortForm::anordnen(UINT dpi)
{
    const double f = dpiMassstab(dpi);
    // Each window gets its new font before the old one goes.
    const struct
    {
        HWND fenster;
        Rechteck platz;
        Schrift &schrift;
        int pixel;
    } teile[] = {{Label1, kPlatzLabel1, m_labelSchrift, kLabelPixel},
                 {Edit1, kPlatzEdit1, m_feldSchrift, kFeldPixel},
                 {BitBtn1, kPlatzBitBtn1, m_formSchrift, kFormPixel}};
    for (const auto &teil : teile) {
        teil.schrift.anlegen(skaliert(teil.pixel, f));
        SendMessageW(teil.fenster, WM_SETFONT, reinterpret_cast<WPARAM>(teil.schrift.handle()), FALSE);
        const Rechteck r = skaliert(teil.platz, f);
        SetWindowPos(teil.fenster, nullptr, r.x, r.y, r.b, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const SIZE aussen = aussenGroesse(PasswortForm, kBreite, kHoehe, dpi);
    SetWindowPos(PasswortForm, nullptr, 0, 0, aussen.cx, aussen.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(PasswortForm, nullptr, TRUE);
}

void TPasswortForm::platzieren(HWND besitzer)
{
    RECT eigen{};
    GetWindowRect(PasswortForm, &eigen);
    const int breite = eigen.right - eigen.left;
    const int hoehe = eigen.bottom - eigen.top;
    // Its last place is kept where the whole dialog shows on one screen's
    // free area: a screen that has gone since would hide it, and the main
    // window waits for it. Elsewhere it is centred again, as at first.
    if (m_gezeigt) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromRect(&eigen, MONITOR_DEFAULTTONULL), &monitor) &&
            eigen.left >= monitor.rcWork.left && eigen.top >= monitor.rcWork.top &&
            eigen.right <= monitor.rcWork.right && eigen.bottom <= monitor.rcWork.bottom)
            return;
    }
    RECT mitte{};
    if (!besitzer || !GetWindowRect(besitzer, &mitte)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(besitzer ? besitzer : PasswortForm, MONITOR_DEFAULTTOPRIMARY),
                        &monitor);
        mitte = monitor.rcWork;
    }
    const int x = mitte.left + (mitte.right - mitte.left - breite) / 2;
    const int y = mitte.top + (mitte.bottom - mitte.top - hoehe) / 2;
    SetWindowPos(PasswortForm, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TPasswortForm::zeigen(HWND besitzer)
{
    if (!PasswortForm || m_offen)
        return 2;
    m_offen = true;
    m_fertig = false;
    m_ergebnis = 2;
    // Owned by the window that asks: above it, and no button of its own on the task bar.
    SetWindowLongPtrW(PasswortForm, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(besitzer));
    platzieren(besitzer);
    m_gezeigt = true;
    // A window that was disabled before stays so afterwards.
    const bool gesperrt = besitzer && EnableWindow(besitzer, FALSE);
    ShowWindow(PasswortForm, SW_SHOW);
    SetForegroundWindow(PasswortForm);
    sicherAusfuehren([this] { FormShow(); });
    MSG nachricht{};
    while (!m_fertig) {
        const BOOL r = GetMessageW(&nachricht, nullptr, 0, 0);
        if (r == 0) {
            // The program ends meanwhile: the loop that waits for it gets the quit.
            PostQuitMessage(static_cast<int>(nachricht.wParam));
            done(2);
            break;
        }
        if (r < 0) {
            done(2);
            break;
        }
        if (!IsDialogMessageW(PasswortForm, &nachricht)) {
            TranslateMessage(&nachricht);
            DispatchMessageW(&nachricht);
        }
    }
    // The owner first, so that it is the window activated when the dialog goes.
    if (besitzer && !gesperrt)
        EnableWindow(besitzer, TRUE);
    ShowWindow(PasswortForm, SW_HIDE);
    m_offen = false;
    return m_ergebnis;
}

void TPasswortForm::done(int ergebnis)
{
    // Every end comes here: OK, Enter, the close box. The hidden dialog lives
    // on until the program ends, so the typed password must not stay in it
    // until the next showing.
    feldWischen();
    m_ergebnis = ergebnis;
    m_fertig = true;
}

void TPasswortForm::feldWischen()
{
    // Overwritten first with as many characters, which the field writes over
    // the old ones in its buffer; then emptied. A new text starts the
    // field's history afresh, and the undo step is dropped all the same.
    const int laenge = GetWindowTextLengthW(Edit1);
    if (laenge > 0) {
        const std::wstring fueller(static_cast<std::size_t>(laenge), L' ');
        SetWindowTextW(Edit1, fueller.c_str());
    }
    SetWindowTextW(Edit1, L"");
    SendMessageW(Edit1, EM_EMPTYUNDOBUFFER, 0, 0);
    m_hoheHaelfte = 0;
}

void TPasswortForm::FormShow()
{
    feldWischen();
    m_fokus = Edit1;
    SetFocus(Edit1);
}

void TPasswortForm::BitBtn1Click()
{
    if (!m_offen)
        return; // a key that reaches the hidden dialog checks nothing
    // One character more than the field takes: GetWindowTextW ends it with a NUL.
    struct Feld
    {
        std::array<wchar_t, kern::kPasswortHoechstens + 2> text{};
        ~Feld() { wischen(text.data(), sizeof text); }
    } feld;
    const int laenge = GetWindowTextW(Edit1, feld.text.data(), static_cast<int>(feld.text.size()));
    std::wstring meldung;
    const kern::Pruefung pruefung = passwortPruefen(
        feld.text.data(), laenge > 0 ? static_cast<std::size_t>(laenge) : 0, passwortDateiPfad(), &meldung);
    if (pruefung != kern::Pruefung::Richtig && pruefung != kern::Pruefung::Falsch)
        fehlerBox(meldung);
    done(pruefung == kern::Pruefung::Richtig ? 1 : 2);
    SetFocus(Edit1);
}

bool TPasswortForm::Edit1KeyPress(wchar_t Key)
{
    if (Key == L'\r') {
        BitBtn1Click();
        return false;
    }
    return true;
}

void TPasswortForm::zeichenNehmen(char32_t zeichen)
{
    // Capitals become small letters as they are typed, as the core says.
    const kern::KleinZeichen klein = kern::kleinZeichen(zeichen);
    GewischterText text;
    text.text.reserve(6);
    for (int i = 0; i < klein.laenge; ++i)
        anhaengen(text.text, klein.zeichen[i]);
    // No undo step: it would keep a copy of what the characters replace.
    SendMessageW(Edit1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.text.c_str()));
}

void TPasswortForm::einfuegen()
{
    // Pasted text goes in as if typed: the same characters dropped, the same made small.
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(PasswortForm))
        return;
    GewischterText text;
    if (HANDLE daten = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *zeichen = static_cast<const wchar_t *>(GlobalLock(daten))) {
            const std::size_t hoechstens = kern::kPasswortHoechstens + 1;
            // Room for all of it at once: a string that grows leaves the
            // buffers it outgrew behind unwiped.
            text.text.reserve(hoechstens + 4);
            // Another program may put text without its NUL there: never past the block.
            const std::size_t vorhanden = GlobalSize(daten) / sizeof(wchar_t);
            for (std::size_t i = 0; i < vorhanden && zeichen[i] && text.text.size() < hoechstens; ++i) {
                char32_t z = zeichen[i];
                if (hoheHaelfte(zeichen[i]) && i + 1 < vorhanden && tiefeHaelfte(zeichen[i + 1])) {
                    z = 0x10000 + ((z - 0xD800) << 10) + (char32_t(zeichen[i + 1]) - 0xDC00);
                    ++i;
                }
                if (!feldNimmt(z))
                    continue;
                const kern::KleinZeichen klein = kern::kleinZeichen(z);
                for (int k = 0; k < klein.laenge; ++k)
                    anhaengen(text.text, klein.zeichen[k]);
            }
            GlobalUnlock(daten);
        }
    }
    CloseClipboard();
    SendMessageW(Edit1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.text.c_str()));
}

LRESULT TPasswortForm::feldNachricht(UINT nachricht, WPARAM w, LPARAM l)
{
    switch (nachricht) {
    case WM_GETDLGCODE: {
        // Enter is the field's own key (Edit1KeyPress); Escape and Tab stay the dialog's.
        LRESULT code = CallWindowProcW(m_feldAlt, Edit1, nachricht, w, l);
        const auto *taste = reinterpret_cast<const MSG *>(l);
        if (taste && taste->message == WM_KEYDOWN && taste->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_CHAR: {
        const auto Key = static_cast<wchar_t>(w);
        bool weiter = true;
        sicherAusfuehren([&] { weiter = Edit1KeyPress(Key); });
        if (!weiter || !PasswortForm)
            return 0;
        if (hoheHaelfte(Key)) {
            m_hoheHaelfte = Key; // the pair's second half follows as a character of its own
            return 0;
        }
        const wchar_t hoch = m_hoheHaelfte;
        m_hoheHaelfte = 0;
        if (tiefeHaelfte(Key)) {
            if (hoch)
                sicherAusfuehren([&] {
                    zeichenNehmen(0x10000 + ((char32_t(hoch) - 0xD800) << 10) + (char32_t(Key) - 0xDC00));
                });
            return 0;
        }
        // Backspace and the editing keys (Ctrl+A, C, V, X, Z) come as control
        // characters, and act; any other the field drops.
        switch (Key) {
        case 0x01:
        case 0x03:
        case 0x08:
        case 0x16:
        case 0x18:
        case 0x1A:
            return CallWindowProcW(m_feldAlt, Edit1, nachricht, w, l);
        default:
            break;
        }
        if (!feldNimmt(Key))
            return 0;
        const kern::KleinZeichen klein = kern::kleinZeichen(Key);
        if (klein.laenge == 1 && klein.zeichen[0] == char32_t(Key))
            return CallWindowProcW(m_feldAlt, Edit1, nachricht, w, l);
        sicherAusfuehren([&] { zeichenNehmen(Key); });
        return 0;
    }
    case WM_PASTE:
        sicherAusfuehren([this] { einfuegen(); });
        return 0;
    default:
        return CallWindowProcW(m_feldAlt, Edit1, nachricht, w, l);
    }
}

LRESULT CALLBACK TPasswortForm::feldProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l)
{
    if (fenster != Form.Edit1)
        return DefWindowProcW(fenster, nachricht, w, l);
    return Form.feldNachricht(nachricht, w, l);
}

LRESULT CALLBACK TPasswortForm::formProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l)
{
    switch (nachricht) {
    case WM_COMMAND:
        if (LOWORD(w) == kBitBtn1 && HIWORD(w) == BN_CLICKED && Form.m_offen) {
            sicherAusfuehren([] { Form.BitBtn1Click(); });
            return 0;
        }
        // IDCANCEL is Escape: the dialog has no cancel button, so it does nothing.
        return 0;
    case WM_ACTIVATE:
        // Not DefWindowProc's, which gives the focus to the form itself: the
        // keys typed then would go nowhere. As a dialog does, the control
        // that had it gets it back.
        if (LOWORD(w) == WA_INACTIVE) {
            const HWND fokus = GetFocus();
            if (fokus && IsChild(fenster, fokus))
                Form.m_fokus = fokus;
        } else {
            SetFocus(Form.m_fokus && IsWindow(Form.m_fokus) ? Form.m_fokus : Form.Edit1);
        }
        return 0;
    case WM_DPICHANGED:
        if (fenster == Form.PasswortForm) {
            // Moved to a screen of another dpi: where Windows puts it, at the size the layout takes there.
            const RECT &vorschlag = *reinterpret_cast<const RECT *>(l);
            SetWindowPos(fenster, nullptr, vorschlag.left, vorschlag.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Form.anordnen(HIWORD(w));
        }
        return 0;
    case WM_CLOSE:
        // The close box ends the showing like a wrong password; the hidden dialog stays.
        if (Form.m_offen)
            Form.done(2);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(fenster, nachricht, w, l);
}

} // namespace

void passwortDialogAnlegen(HINSTANCE instanz)
{
    Form.anlegen(instanz);
}

int passwortDialogZeigen(HWND besitzer)
{
    return Form.zeigen(besitzer);
}

} // namespace win
