// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/fenster/hauptfenster.h"

#include "kern/zahltext.h"
#include "windows/basis/bildknopf.h"
#include "windows/basis/meldungen.h"
#include "windows/basis/text.h"
#include "windows/einstellungen/einstelldialog.h"
#include "windows/fenster/ressourcen.h"
#include "windows/passwort/passwortdialog.h"

#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace win {

bool HaltAktiv = false;
TmainForm *mainForm = nullptr;

namespace {

constexpr wchar_t kKlasse[] = L"StoppfinkHauptfenster";
constexpr wchar_t kTitel[] = L"kreidefalter:  - - - Stoppfink - - -";
constexpr wchar_t kWarnung[] = L"Bitte nur eine Taste drücken!";
constexpr wchar_t kVerweis[] = L"Stoppfink – Anleitung";

constexpr UINT_PTR kTimer1 = 1;

// Control ids: above IDOK and IDCANCEL, which the dialog manager sends for
// Enter and Escape.
enum Id : int {
    IdEdit1 = 100,
    IdBitBtn1,
    IdBitBtn2,
    IdBitBtn3,
    IdEdit2,
    IdLabel1,
    IdShape1,
    IdShape2,
    IdShape3,
};

struct Platz
{
    int id;
    Rechteck r;
};
/** The controls as laid out, client pixels at 96 dpi. */
constexpr Platz kPlaetze[] = {
    {IdEdit1, {8, 16, 633, 373}},     {IdShape1, {648, 16, 121, 121}},  {IdShape2, {648, 144, 121, 121}},
    {IdShape3, {648, 272, 121, 121}}, {IdBitBtn2, {616, 400, 153, 97}}, {IdBitBtn1, {8, 432, 177, 25}},
    {IdBitBtn3, {200, 432, 169, 25}}, {IdEdit2, {360, 392, 249, 28}},   {IdLabel1, {16, 480, 214, 16}},
};

/** The lights' outline, as laid out. */
constexpr int kStift = 2;

/** The pictures of Start and Beenden: their margin and the space between picture and caption, as laid out. */
constexpr Knopfbild kStartBild{20, 12, 8};
constexpr Knopfbild kBeendenBild{16, 4, 12};

const wchar_t *lichtOrt(int licht)
{
    return licht == 1 ? L"Ampel oben" : licht == 2 ? L"Ampel Mitte" : L"Ampel unten";
}

const wchar_t *farbName(kern::TColor farbe)
{
    switch (farbe) {
    case kern::clRed:
        return L"rot";
    case kern::clYellow:
        return L"gelb";
    case kern::clGreen:
        return L"grün";
    case kern::clGray:
        return L"grau";
    default:
        return L"";
    }
}

HFONT schrift(const wchar_t *name, int pixel, bool fett, bool kursiv = false)
{
    return CreateFontW(-pixel, 0, 0, 0, fett ? FW_BOLD : FW_NORMAL, kursiv, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       name);
}

void loeschen(HGDIOBJ &objekt)
{
    if (objekt)
        DeleteObject(objekt);
    objekt = nullptr;
}

template <class T> void loeschen(T &objekt)
{
    HGDIOBJ o = objekt;
    loeschen(o);
    objekt = nullptr;
}

/** What the hold-back asks of a window: whether it is still there. */
class FensterZiel : public kern::Ziel
{
public:
    explicit FensterZiel(HWND fenster) : m_fenster(fenster) {}
    bool lebt() const override { return IsWindow(m_fenster) != FALSE; }

private:
    HWND m_fenster;
};

/** The maker's page: the guide beside the program, unless the build names another address. */
std::wstring webadresse()
{
#ifdef STOPPFINK_WEBADRESSE
    const std::wstring gebaut = breit(std::string_view(STOPPFINK_WEBADRESSE));
    if (!gebaut.empty())
        return gebaut;
#endif
    std::wstring pfad(MAX_PATH, L'\0');
    for (;;) {
        const DWORD laenge = GetModuleFileNameW(nullptr, pfad.data(), DWORD(pfad.size()));
        if (laenge == 0)
            return L"README.md";
        if (laenge < pfad.size()) {
            pfad.resize(laenge);
            break;
        }
        pfad.resize(pfad.size() * 2);
    }
    return pfad.substr(0, pfad.find_last_of(L"\\/") + 1) + L"README.md";
}

} // namespace

TmainForm::TmainForm(HINSTANCE instanz) : m_instanz(instanz)
{
    WNDCLASSEXW klasse{};
    klasse.cbSize = sizeof klasse;
    klasse.style = CS_HREDRAW | CS_VREDRAW;
    klasse.lpfnWndProc = &TmainForm::fensterProzedur;
    klasse.hInstance = instanz;
    klasse.hIcon = LoadIconW(instanz, MAKEINTRESOURCEW(STOPPFINK_SYMBOL));
    klasse.hIconSm =
        static_cast<HICON>(LoadImageW(instanz, MAKEINTRESOURCEW(STOPPFINK_SYMBOL), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    klasse.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    klasse.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    klasse.lpszClassName = kKlasse;
    if (!RegisterClassExW(&klasse))
        throw Fehler(L"Das Hauptfenster konnte nicht angelegt werden");

    m_pinselSilber = CreateSolidBrush(kern::clSilver);
    m_pinselGelb = CreateSolidBrush(kern::clYellow);
    m_bildStart.laden(instanz, STOPPFINK_BILD_START);
    m_bildBeenden.laden(instanz, STOPPFINK_BILD_BEENDEN);

    mainForm = this;
    // Made at 96 dpi and placed; the window's own dpi is known once it exists.
    m_fenster = CreateWindowExW(0, kKlasse, kTitel, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, kFensterX,
                                kFensterY, kFensterBreite, kFensterHoehe, nullptr, nullptr, instanz, this);
    if (!m_fenster)
        throw Fehler(L"Das Hauptfenster konnte nicht angelegt werden");
    m_schleife.anbinden(m_fenster);
    steuerelementeAnlegen();
    m_dpiMassstab = dpiMassstab(GetDpiForWindow(m_fenster));
    platzieren(true);
    sicherAusfuehren([this] { FormCreate(); });
}

void TmainForm::steuerelementeAnlegen()
{
    const auto anlegen = [this](const wchar_t *klasse, const wchar_t *text, DWORD stil, int id,
                                DWORD erweitert = 0) {
        HWND teil = CreateWindowExW(erweitert, klasse, text, WS_CHILD | WS_VISIBLE | stil, 0, 0, 1, 1,
                                    m_fenster, reinterpret_cast<HMENU>(INT_PTR(id)), m_instanz, nullptr);
        if (!teil)
            throw Fehler(L"Das Hauptfenster konnte nicht angelegt werden");
        return teil;
    };
    // A field without a label of its own is named by a label just before it
    // in the z-order: hidden, so that only a screen reader meets it.
    const auto name = [this](const wchar_t *text) {
        CreateWindowExW(0, L"STATIC", text, WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, m_fenster, nullptr,
                        m_instanz, nullptr);
    };
    // Made in the tab order: Edit1, BitBtn1, BitBtn2, BitBtn3, Edit2; the
    // lights and the credit line take no focus.
    name(L"Anzeige");
    Edit1 =
        anlegen(L"EDIT", L"", WS_TABSTOP | ES_READONLY | ES_LEFT | ES_AUTOHSCROLL, IdEdit1, WS_EX_CLIENTEDGE);
    BitBtn1 = anlegen(L"BUTTON", L"Stoppfink beenden", WS_TABSTOP | BS_OWNERDRAW, IdBitBtn1);
    BitBtn2 = anlegen(L"BUTTON", L"  Start", WS_TABSTOP | BS_OWNERDRAW, IdBitBtn2);
    BitBtn3 = anlegen(L"BUTTON", L"Einstellungen", WS_TABSTOP | BS_PUSHBUTTON, IdBitBtn3);
    name(L"Warnung");
    Edit2 = anlegen(L"EDIT", kWarnung, WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, IdEdit2, WS_EX_CLIENTEDGE);
    Label1 = anlegen(L"STATIC", kVerweis, SS_NOTIFY | SS_LEFT, IdLabel1);
    // The lights draw themselves; their text is what a screen reader says of them.
    Shape1 = anlegen(L"STATIC", L"", SS_OWNERDRAW, IdShape1);
    Shape2 = anlegen(L"STATIC", L"", SS_OWNERDRAW, IdShape2);
    Shape3 = anlegen(L"STATIC", L"", SS_OWNERDRAW, IdShape3);
    SetClassLongPtrW(Label1, GCLP_HCURSOR, LONG_PTR(LoadCursorW(nullptr, IDC_HAND)));
}

void TmainForm::anordnen(double f, int dx, int dy)
{
    m_massstab = f;
    HFONT alt[] = {m_schriftForm, m_schriftAnzeige, m_schriftStart, m_schriftWarnung, m_schriftVerweis};
    m_schriftForm = schrift(L"MS Sans Serif", skaliert(11, f), false);
    m_schriftAnzeige = schrift(L"Arial", skaliert(327, f), false);
    m_schriftStart = schrift(L"MS Sans Serif", skaliert(24, f), true);
    m_schriftWarnung = schrift(L"MS Sans Serif", skaliert(16, f), true);
    m_schriftVerweis = schrift(L"MS Sans Serif", skaliert(13, f), true, true);
    const auto setzen = [](HWND teil, HFONT s) { SendMessageW(teil, WM_SETFONT, WPARAM(s), FALSE); };
    setzen(Edit1, m_schriftAnzeige);
    setzen(BitBtn1, m_schriftForm);
    setzen(BitBtn2, m_schriftStart);
    setzen(BitBtn3, m_schriftForm);
    setzen(Edit2, m_schriftWarnung);
    setzen(Label1, m_schriftVerweis);
    for (HFONT s : alt)
        loeschen(s);

    HDWP plaetze = BeginDeferWindowPos(int(std::size(kPlaetze)));
    for (const Platz &platz : kPlaetze) {
        const Rechteck r = skaliert(platz.r, f, dx, dy);
        if (plaetze)
            plaetze = DeferWindowPos(plaetze, GetDlgItem(m_fenster, platz.id), nullptr, r.x, r.y, r.b, r.h,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (plaetze)
        EndDeferWindowPos(plaetze);
    // The display's text starts at the field's edge, as the form lays it out.
    SendMessageW(Edit1, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(skaliert(1, f), skaliert(1, f)));
    InvalidateRect(m_fenster, nullptr, TRUE);
}

void TmainForm::platzieren(bool start)
{
    if (m_projektor || IsZoomed(m_fenster) || IsIconic(m_fenster))
        return;
    const UINT dpi = GetDpiForWindow(m_fenster);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(m_fenster, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT &a = monitor.rcWork;
    const Rechteck flaeche{a.left, a.top, a.right - a.left, a.bottom - a.top};
    // The frame as Windows draws it at this dpi, around the form's client size.
    const double dpiMassstab = win::dpiMassstab(dpi);
    RECT rahmen{0, 0, skaliert(kFormBreite, dpiMassstab), skaliert(kFormHoehe, dpiMassstab)};
    AdjustWindowRectExForDpi(&rahmen, DWORD(GetWindowLongPtrW(m_fenster, GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongPtrW(m_fenster, GWL_EXSTYLE)), dpi);
    const int rahmenB = (rahmen.right - rahmen.left) - skaliert(kFormBreite, dpiMassstab);
    const int rahmenH = (rahmen.bottom - rahmen.top) - skaliert(kFormHoehe, dpiMassstab);
    const int b = rahmen.right - rahmen.left;
    const int h = rahmen.bottom - rahmen.top;

    RECT jetzt{};
    GetWindowRect(m_fenster, &jetzt);
    const bool passt = b <= flaeche.b && h <= flaeche.h;
    const bool ganz =
        jetzt.left >= a.left && jetzt.top >= a.top && jetzt.right <= a.right && jetzt.bottom <= a.bottom;
    // On a screen too small for it the form is drawn smaller, to the size the screen allows.
    const double f =
        passt ? dpiMassstab
              : massstabFuer(std::min(b, flaeche.b) - rahmenB, std::min(h, flaeche.h) - rahmenH, dpiMassstab);
    const bool neuerMassstab = f != m_massstab || dpiMassstab != m_dpiMassstab || start;
    m_dpiMassstab = dpiMassstab;
    if (neuerMassstab)
        anordnen(f, 0, 0);
    if (!start && ganz && passt && !neuerMassstab)
        return;
    // A window dragged elsewhere stays where it is while it shows whole.
    const int wunschX = start || !ganz ? kFensterX : jetzt.left;
    const int wunschY = start || !ganz ? kFensterY : jetzt.top;
    const Rechteck ziel = fensterplatz(flaeche, wunschX, wunschY, b, h);
    SetWindowPos(m_fenster, nullptr, ziel.x, ziel.y, ziel.b, ziel.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TmainForm::projektorUmschalten()
{
    if (!m_projektor) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromWindow(m_fenster, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        m_platzVorher.length = sizeof m_platzVorher;
        GetWindowPlacement(m_fenster, &m_platzVorher);
        m_stilVorher = GetWindowLongPtrW(m_fenster, GWL_STYLE);
        m_projektor = true;
        const RECT &m = monitor.rcMonitor;
        const int b = m.right - m.left;
        const int h = m.bottom - m.top;
        SetWindowLongPtrW(m_fenster, GWL_STYLE, (m_stilVorher & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        SetWindowPos(m_fenster, HWND_TOP, m.left, m.top, b, h, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        // The largest factor with which the whole form fits, centred.
        const double f = massstabFuer(b, h, 1e6);
        anordnen(f, (b - skaliert(kFormBreite, f)) / 2, (h - skaliert(kFormHoehe, f)) / 2);
        return;
    }
    m_projektor = false;
    SetWindowLongPtrW(m_fenster, GWL_STYLE, m_stilVorher);
    SetWindowPlacement(m_fenster, &m_platzVorher);
    SetWindowPos(m_fenster, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    anordnen(m_dpiMassstab, 0, 0);
    // The screen may have changed meanwhile.
    platzieren(false);
}

void TmainForm::zeigen(int anzeigeArt)
{
    ShowWindow(m_fenster, anzeigeArt);
    UpdateWindow(m_fenster);
    sicherAusfuehren([this] { FormShow(); });
}

void TmainForm::nachrichtVerarbeiten(MSG &nachricht)
{
    const bool unsere = nachricht.hwnd == m_fenster || IsChild(m_fenster, nachricht.hwnd);
    if (unsere && nachricht.message == WM_KEYDOWN) {
        // F11 anywhere in the window, held down only once; Escape ends the projector view.
        const bool wiederholt = (nachricht.lParam & (LPARAM(1) << 30)) != 0;
        if (nachricht.wParam == VK_F11 || (nachricht.wParam == VK_ESCAPE && m_projektor)) {
            if (!wiederholt) {
                const bool f11 = nachricht.wParam == VK_F11;
                // Escape held for the run's end acts only if the view is still on then.
                klicken([this, f11] {
                    if (f11 || m_projektor)
                        projektorUmschalten();
                });
            }
            return;
        }
    }
    if (unsere && IsDialogMessageW(m_fenster, &nachricht))
        return;
    TranslateMessage(&nachricht);
    DispatchMessageW(&nachricht);
}

LRESULT CALLBACK TmainForm::fensterProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l)
{
    if (nachricht == WM_NCCREATE) {
        auto *form = static_cast<TmainForm *>(reinterpret_cast<CREATESTRUCTW *>(l)->lpCreateParams);
        form->m_fenster = fenster;
        SetWindowLongPtrW(fenster, GWLP_USERDATA, LONG_PTR(form));
    }
    auto *form = reinterpret_cast<TmainForm *>(GetWindowLongPtrW(fenster, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(fenster, nachricht, w, l);
    // No exception may unwind into user32.
    LRESULT ergebnis = 0;
    bool fertig = false;
    sicherAusfuehren([&] {
        ergebnis = form->nachricht(nachricht, w, l);
        fertig = true;
    });
    return fertig ? ergebnis : DefWindowProcW(fenster, nachricht, w, l);
}

LRESULT TmainForm::nachricht(UINT nachricht, WPARAM w, LPARAM l)
{
    switch (nachricht) {
    case kSchrittNachricht:
        m_schleife.naechsterSchritt();
        return 0;
    case WM_COMMAND:
        befehl(LOWORD(w), HIWORD(w));
        return 0;
    case WM_DRAWITEM:
        zeichnen(*reinterpret_cast<const DRAWITEMSTRUCT *>(l));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        if (HBRUSH pinsel = farbeFuer(reinterpret_cast<HWND>(l), reinterpret_cast<HDC>(w)))
            return LRESULT(pinsel);
        break;
    case WM_TIMER:
        if (w == kTimer1) {
            // A tick due during a run is handled after it; one that finds the timer stopped meanwhile does
            // nothing.
            klicken([this] {
                if (m_timerAn)
                    Timer1Timer();
            });
            return 0;
        }
        break;
    case WM_CHAR:
        // Only keys the form itself receives: a focused control keeps its own.
        sicherAusfuehren([this, w] { FormKeyPress(wchar_t(w)); });
        return 0;
    case WM_GETDLGCODE:
        // The form's own keys are its own, except Tab, which moves the focus on.
        if (l && reinterpret_cast<const MSG *>(l)->message == WM_KEYDOWN &&
            reinterpret_cast<const MSG *>(l)->wParam == VK_TAB)
            return 0;
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case DM_GETDEFID: {
        // Enter clicks the focused button, as it does in every dialog.
        const HWND fokus = GetFocus();
        if (fokus == BitBtn1 || fokus == BitBtn2 || fokus == BitBtn3)
            return MAKELRESULT(GetDlgCtrlID(fokus), DC_HASDEFID);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(w) == WA_INACTIVE) {
            const HWND fokus = GetFocus();
            if (fokus == m_fenster || IsChild(m_fenster, fokus))
                m_fokus = fokus;
        } else {
            // Back from a dialog or another program, the focus is where it was.
            SetFocus(m_rueckhalt.imLauf() ? m_fenster : IsWindow(m_fokus) ? m_fokus : BitBtn2);
        }
        return 0;
    case WM_CLOSE:
        schliessen();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (w) {
            // The session ends: no password, nothing saved; a run still on
            // ends first, and the window closes after it.
            m_sitzungEndet = true;
            schliessen();
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        m_dpiMassstab = dpiMassstab(HIWORD(w));
        if (m_projektor)
            return 0;
        const RECT &vorschlag = *reinterpret_cast<const RECT *>(l);
        SetWindowPos(m_fenster, nullptr, vorschlag.left, vorschlag.top, vorschlag.right - vorschlag.left,
                     vorschlag.bottom - vorschlag.top, SWP_NOZORDER | SWP_NOACTIVATE);
        anordnen(m_dpiMassstab, 0, 0);
        platzieren(false);
        return 0;
    }
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE:
        if (nachricht == WM_DISPLAYCHANGE || w == SPI_SETWORKAREA) {
            if (m_projektor) {
                // The projector view follows its screen's new size.
                projektorUmschalten();
                projektorUmschalten();
            } else {
                platzieren(false);
            }
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(m_fenster, nachricht, w, l);
}

void TmainForm::befehl(int id, int code)
{
    switch (id) {
    case IdBitBtn1:
        if (code == BN_CLICKED)
            klicken([this] { BitBtn1Click(); });
        break;
    case IdBitBtn2:
        if (code == BN_CLICKED)
            klicken([this] { BitBtn2Click(); });
        break;
    case IdBitBtn3:
        if (code == BN_CLICKED)
            klicken([this] { BitBtn3Click(); });
        break;
    case IdLabel1:
        if (code == STN_CLICKED)
            klicken([this] { Label1Click(); });
        break;
    default:
        break;
    }
}

HBRUSH TmainForm::farbeFuer(HWND teil, HDC dc)
{
    if (teil == Edit1) {
        SetTextColor(dc, m_displayFarbe);
        SetBkColor(dc, kern::clSilver);
        return m_pinselSilber;
    }
    if (teil == Edit2) {
        SetTextColor(dc, kern::clBlack);
        SetBkColor(dc, kern::clYellow);
        return m_pinselGelb;
    }
    if (teil == Label1) {
        SetTextColor(dc, kern::clBlue);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return nullptr;
}

void TmainForm::zeichnen(const DRAWITEMSTRUCT &element)
{
    if (element.CtlType == ODT_BUTTON)
        knopfZeichnen(element);
    else if (element.CtlType == ODT_STATIC)
        lichtZeichnen(element);
}

void TmainForm::lichtZeichnen(const DRAWITEMSTRUCT &element)
{
    const int licht = element.hwndItem == Shape1 ? 1 : element.hwndItem == Shape2 ? 2 : 3;
    const RECT &r = element.rcItem;
    const int b = r.right - r.left;
    const int h = r.bottom - r.top;
    // Drawn aside and copied whole: the screen never shows the light half drawn.
    HDC dc = CreateCompatibleDC(element.hDC);
    HBITMAP bild = CreateCompatibleBitmap(element.hDC, b, h);
    HGDIOBJ altesBild = SelectObject(dc, bild);
    const RECT flaeche{0, 0, b, h};
    FillRect(dc, &flaeche, GetSysColorBrush(COLOR_BTNFACE));
    // A circle one pixel less across than the square (120 of 121), its outline inside it.
    const int stift = std::max(1, skaliert(kStift, m_massstab));
    const int durchmesser = std::min(b, h) - 1;
    HPEN feder = CreatePen(PS_INSIDEFRAME, stift, kern::clBlack);
    HBRUSH pinsel = CreateSolidBrush(m_licht[licht - 1]);
    HGDIOBJ alteFeder = SelectObject(dc, feder);
    HGDIOBJ alterPinsel = SelectObject(dc, pinsel);
    Ellipse(dc, 0, 0, durchmesser, durchmesser);
    SelectObject(dc, alteFeder);
    SelectObject(dc, alterPinsel);
    DeleteObject(feder);
    DeleteObject(pinsel);
    BitBlt(element.hDC, r.left, r.top, b, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, altesBild);
    DeleteObject(bild);
    DeleteDC(dc);
}

void TmainForm::knopfZeichnen(const DRAWITEMSTRUCT &element)
{
    const bool start = element.hwndItem == BitBtn2;
    bildknopfZeichnen(element, start ? m_bildStart : m_bildBeenden, start ? kStartBild : kBeendenBild,
                      m_massstab);
}

void TmainForm::klicken(std::function<void()> handler)
{
    if (!m_rueckhalt.imLauf()) {
        sicherAusfuehren(handler);
        return;
    }
    // A click made during the run is handled as it would have been after it:
    // one that lands while a modal dialog is open does nothing, nor one once
    // the session is ending.
    m_rueckhalt.nachDemLauf(std::make_unique<FensterZiel>(m_fenster), [this, handler] {
        if (!modalOffen() && !m_sitzungEndet)
            handler();
    });
}

void TmainForm::timerEin()
{
    // Enabling a running timer does not restart it: the period still counts from "Halt".
    if (m_timerAn)
        return;
    m_timerAn = true;
    if (m_timerPeriode > 0)
        SetTimer(m_fenster, kTimer1, m_timerPeriode, nullptr);
}

void TmainForm::timerAus()
{
    m_timerAn = false;
    KillTimer(m_fenster, kTimer1);
}

void TmainForm::schliessen()
{
    if (m_rueckhalt.imLauf()) {
        // A close asked for during the run is handled after it, as if asked
        // for then: not while a modal dialog is open.
        m_rueckhalt.nachDemLauf(std::make_unique<FensterZiel>(m_fenster), [this] {
            if (m_sitzungEndet || !modalOffen())
                schliessen();
        });
        return;
    }
    if (m_sitzungEndet) {
        DestroyWindow(m_fenster);
        return;
    }
    // A close sent from outside while a dialog of the program is open (the
    // settings): the window stays; the user ends that dialog first.
    if (modalOffen())
        return;
    FormClose();
}

void TmainForm::FormCreate()
{
    // EinstellPfad belongs to the settings unit, which takes the working folder when it loads.
    lichterRuhe();
    SetWindowTextW(Edit1, L"");
    ShowWindow(Edit2, SW_HIDE);
    timerAus();
    HaltAktiv = false;
}

void TmainForm::FormShow()
{
    SetFocus(BitBtn2);
    m_fokus = BitBtn2;
}

void TmainForm::FormClose()
{
    // The close goes ahead only after the password.
    if (passwortDialogZeigen(m_fenster) == 1)
        DestroyWindow(m_fenster);
}

void TmainForm::FormKeyPress(wchar_t)
{
    if (HaltAktiv) {
        ShowWindow(Edit2, SW_SHOW);
        timerEin();
    }
}

void TmainForm::BitBtn1Click()
{
    schliessen();
}

void TmainForm::BitBtn2Click()
{
    HaltAktiv = false;
    const FeineZeit feineZeit;
    kern::LaufStarten(*this, Einstellungen, m_rueckhalt);
}

void TmainForm::BitBtn3Click()
{
    // The dialog's result does not matter: the next run reads Einstellungen as they are then.
    if (passwortDialogZeigen(m_fenster) == 1)
        einstellDialogZeigen(m_fenster);
}

void TmainForm::Label1Click()
{
    ShellExecuteW(m_fenster, L"open", webadresse().c_str(), nullptr, nullptr, SW_SHOW);
}

void TmainForm::Timer1Timer()
{
    SetWindowTextW(Edit1, L"");
    HaltAktiv = false;
    m_phase = kern::Laufphase::Keine;
    ShowWindow(Edit2, SW_HIDE);
    timerAus();
}

void TmainForm::LaufVorbereitung()
{
    kern::LaufVorbereitung(*this, Einstellungen);
}

void TmainForm::LaufArbeit()
{
    kern::LaufArbeit(*this, Einstellungen);
}

void TmainForm::startSperren()
{
    // The form itself holds the focus during a run. The run starts inside
    // the Start button's handling of the click, while the button still holds
    // the mouse: released now, or every click made during the run would be
    // the disabled button's and go nowhere.
    ReleaseCapture();
    SetFocus(m_fenster);
    EnableWindow(BitBtn2, FALSE);
    RedrawWindow(BitBtn2, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TmainForm::phaseSetzen(kern::Laufphase phase)
{
    m_phase = phase;
}

void TmainForm::lichtSetzen(int licht, kern::TColor farbe)
{
    m_licht[licht - 1] = farbe;
    // The colour is part of the light's name: a screen reader hears the change.
    SetWindowTextW(licht == 1   ? Shape1
                   : licht == 2 ? Shape2
                                : Shape3,
                   (std::wstring(lichtOrt(licht)) + L": " + farbName(farbe)).c_str());
}

void TmainForm::lichterRuhe()
{
    lichtSetzen(1, kern::clRed);
    lichtSetzen(2, kern::clGray);
    lichtSetzen(3, kern::clGray);
}

void TmainForm::lichtZeigen(int licht, kern::TColor farbe)
{
    lichtSetzen(licht, farbe);
    RedrawWindow(licht == 1   ? Shape1
                 : licht == 2 ? Shape2
                              : Shape3,
                 nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TmainForm::displayZeigen(const std::string &text, kern::TColor farbe)
{
    m_displayFarbe = farbe;
    SetWindowTextW(Edit1, breit(text).c_str());
    RedrawWindow(Edit1, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TmainForm::lichterGezeigt() {}

void TmainForm::pause(std::uint32_t ms)
{
    win::pause(ms);
}

void TmainForm::systemTon()
{
    MessageBeep(MB_OK);
}

void TmainForm::wavSpielen(const std::string &name)
{
    win::wavSpielen(name);
}

void TmainForm::haltErreicht()
{
    timerEin();
    HaltAktiv = true;
}

void TmainForm::klangVorbereiten()
{
    // The sound service loads its driver at the first use: done now, not at the first signal.
    waveOutGetNumDevs();
}

void TmainForm::wachHalten(bool an)
{
    win::wachHalten(an);
}

void TmainForm::eingabenZustellen()
{
    win::eingabenZustellen([this](MSG &eingabe) { nachrichtVerarbeiten(eingabe); });
}

void TmainForm::AmpelReset()
{
    lichterRuhe();
    for (HWND lampe : {Shape1, Shape2, Shape3})
        InvalidateRect(lampe, nullptr, FALSE);
    EnableWindow(BitBtn2, TRUE);
    SetFocus(BitBtn2);
    // A run broken off ends here; "Halt" stays until the display is emptied.
    if (m_phase != kern::Laufphase::Halt)
        m_phase = kern::Laufphase::Keine;
}

} // namespace win
