// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/einstellungen/einstelldialog.h"

#include "kern/korrektur.h"
#include "windows/basis/bildknopf.h"
#include "windows/basis/meldungen.h"
#include "windows/basis/skalierung.h"
#include "windows/basis/text.h"
#include "windows/einstellungen/einstelldatei.h"
#include "windows/fenster/ressourcen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace win {

TEinstellDaten Einstellungen;

namespace {

// Control ids: none is IDOK or IDCANCEL, so neither Enter nor Escape reaches a handler through them.
enum Kennung : int {
    idBitBtn1 = 101,
    idBitBtn2,
    idBitBtn3,
    idRadioGroup1 = 110, // its items follow
    idRadioGroup2 = 120,
    idEdit1 = 131, // Edit1 to Edit8
    idLabel1 = 141,
    idGroupBox1 = 161,
    idGroupBox2,
};

const wchar_t kFensterKlasse[] = L"TEinstellDialogForm";
/** The outer size as laid out at 96 dpi, and the form's font by its pixel height. */
constexpr int kBreite = 430;
constexpr int kHoehe = 382;
constexpr int kSchriftPixel = 11;
/** Beenden's and Abbrechen's pictures: their margin and the space before the caption, as laid out. */
constexpr Knopfbild kKnopfbild{16, 4, 8};

/** The settings dialog: an ordinary sizeable window with standard controls, shown modally. */
class TEinstellDialogForm
{
public:
    void anlegen(HINSTANCE instanz);
    int zeigen(HWND besitzer);

private:
    static LRESULT CALLBACK fensterProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l);
    LRESULT behandeln(UINT nachricht, WPARAM w, LPARAM l);

    HWND kind(const wchar_t *klasse, const wchar_t *text, DWORD stil, DWORD erweitert, int x, int y,
              int breite, int hoehe, int kennung, HFONT schrift);
    HWND beschriftung(const wchar_t *text, int x, int y, int kennung);
    void radioGruppe(std::initializer_list<const wchar_t *> eintraege, int spalten, HWND gruppe, int x, int y,
                     int breite, int hoehe, int ersteKennung, HWND *knoepfe);
    bool tasteAbfangen(const MSG &nachricht);
    bool fokusZurueck();
    void beenden(int ergebnis);
    /** Lays the form out for @p dpi: places, sizes, fonts and the outer size grow by the dpi rule. */
    void anordnen(UINT dpi);

    /** A control as laid out at 96 dpi; a label takes the size of its text in the font of the moment. */
    struct Teil
    {
        HWND fenster;
        Rechteck platz;
        bool fett;
        bool textGroesse;
    };
    std::vector<Teil> m_teile;

    static int itemIndex(const HWND *knoepfe, int anzahl);
    static void setItemIndex(HWND *knoepfe, int anzahl, int index);

    void FormCreate();
    void FormShow();
    void DatenAnzeigen();
    void DatenUebernehmen();
    void RadioGroup1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    HWND m_fenster = nullptr;
    HFONT m_schrift = nullptr;
    HFONT m_fett = nullptr;

    HWND RadioGroup1 = nullptr;
    HWND RadioGroup2 = nullptr;
    HWND m_anzeige[2] = {};
    HWND m_ton[3] = {};
    HWND GroupBox1 = nullptr;
    HWND GroupBox2 = nullptr;
    HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr, Label4 = nullptr, Label5 = nullptr;
    HWND Label6 = nullptr, Label7 = nullptr, Label8 = nullptr, Label9 = nullptr, Label10 = nullptr;
    HWND Edit1 = nullptr, Edit2 = nullptr, Edit3 = nullptr, Edit4 = nullptr;
    HWND Edit5 = nullptr, Edit6 = nullptr, Edit7 = nullptr, Edit8 = nullptr;
    HWND BitBtn1 = nullptr;
    HWND BitBtn2 = nullptr;
    HWND BitBtn3 = nullptr;
    Knopfbilder m_bildBeenden;
    Knopfbilder m_bildAbbrechen;
    double m_massstab = 1.0;

    int m_ergebnis = 0;
    bool m_gezeigt = false;
    HWND m_letzterFokus = nullptr;
};

TEinstellDialogForm EinstellDialogForm;

HFONT schriftAnlegen(int pixel, int gewicht)
{
    // A negative height asks for the character height in pixels, as the form gives it.
    return CreateFontW(-pixel, 0, 0, 0, gewicht, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

std::wstring fensterText(HWND fenster)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(fenster)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(fenster, text.data(), static_cast<int>(text.size()))));
    return text;
}

void zahlZeigen(HWND feld, unsigned wert)
{
    SetWindowTextW(feld, std::to_wstring(wert).c_str());
}

void TEinstellDialogForm::anlegen(HINSTANCE instanz)
{
    WNDCLASSEXW klasse{};
    klasse.cbSize = sizeof klasse;
    klasse.lpfnWndProc = fensterProzedur;
    klasse.hInstance = instanz;
    klasse.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    klasse.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    klasse.lpszClassName = kFensterKlasse;
    RegisterClassExW(&klasse);

    m_schrift = schriftAnlegen(kSchriftPixel, FW_NORMAL);
    m_fett = schriftAnlegen(kSchriftPixel, FW_BOLD);
    // Laid out at 96 dpi, then for the window's own dpi once it exists.
    m_fenster = CreateWindowExW(0, kFensterKlasse, L"Einstellungen", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, kBreite, kHoehe, nullptr, nullptr, instanz, this);
    if (!m_fenster) {
        // Without its window the settings are still loaded: the clock needs them.
        sicherAusfuehren([this] { FormCreate(); });
        return;
    }

    // Created in tab order, which is the order the dialog manager walks: Beenden, Abbrechen, the two
    // groups, the defaults, then the fields of each phase.
    const DWORD knopf = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
    // Beenden and Abbrechen carry a picture, drawn here; the program file holds them.
    const HINSTANCE programm = GetModuleHandleW(nullptr);
    m_bildBeenden.laden(programm, STOPPFINK_BILD_BEENDEN_SPEICHERN);
    m_bildAbbrechen.laden(programm, STOPPFINK_BILD_ABBRECHEN);
    const DWORD bildknopf = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_OWNERDRAW;
    BitBtn1 = kind(L"BUTTON", L"Beenden", bildknopf, 0, 328, 312, 91, 25, idBitBtn1, m_fett);
    BitBtn2 = kind(L"BUTTON", L"Abbrechen", bildknopf, 0, 224, 312, 91, 25, idBitBtn2, m_schrift);

    const DWORD rahmen = WS_CHILD | WS_VISIBLE | WS_GROUP | BS_GROUPBOX;
    RadioGroup1 = kind(L"BUTTON", L"Anzeige", rahmen, 0, 8, 8, 409, 65, idRadioGroup1, m_schrift);
    radioGruppe({L"Zahl (Sekunden; max. 1000 s = 16,6 min)", L"Zeit (Minuten:Sekunden; max. 10 min)"}, 1,
                RadioGroup1, 8, 8, 409, 65, idRadioGroup1 + 1, m_anzeige);
    RadioGroup2 = kind(L"BUTTON", L"Tonsignal", rahmen, 0, 8, 80, 409, 49, idRadioGroup2, m_schrift);
    radioGruppe({L"kein Ton", L"System-Ton", L"WAV-Datei"}, 3, RadioGroup2, 8, 80, 409, 49, idRadioGroup2 + 1,
                m_ton);

    BitBtn3 = kind(L"BUTTON", L"Standard wiederherstellen", knopf, 0, 16, 312, 169, 25, idBitBtn3, m_schrift);

    const DWORD feld = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
    const auto edit = [&](int x, int y, int breite, int nummer) {
        return kind(L"EDIT", L"", feld, WS_EX_CLIENTEDGE, x, y, breite, 21, idEdit1 + nummer - 1, m_schrift);
    };
    // The children of a group box are placed relative to it; here they are its siblings.
    int gx = 8, gy = 136;
    GroupBox1 = kind(L"BUTTON", L"Vorbereitung (Start-Countdown)", rahmen, 0, gx, gy, 201, 97, idGroupBox1,
                     m_schrift);
    Label1 = beschriftung(L"Zahl  [s]:", gx + 16, gy + 20, idLabel1);
    Edit1 = edit(gx + 96, gy + 16, 49, 1);
    Label2 = beschriftung(L"Zeit [min : s]", gx + 16, gy + 44, idLabel1 + 1);
    Edit2 = edit(gx + 96, gy + 40, 25, 2);
    Label3 = beschriftung(L":", gx + 128, gy + 44, idLabel1 + 2);
    Edit3 = edit(gx + 136, gy + 40, 25, 3);
    Label5 = beschriftung(L"Signal ab: ", gx + 16, gy + 68, idLabel1 + 4);
    Edit4 = edit(gx + 96, gy + 64, 25, 4);
    Label9 = beschriftung(L"s", gx + 128, gy + 68, idLabel1 + 8);

    gx = 216;
    GroupBox2 =
        kind(L"BUTTON", L"Arbeit (Haupt-Countdown)", rahmen, 0, gx, gy, 201, 97, idGroupBox2, m_schrift);
    Label4 = beschriftung(L"Zahl  [s]:", gx + 8, gy + 20, idLabel1 + 3);
    Edit5 = edit(gx + 80, gy + 16, 49, 5);
    Label6 = beschriftung(L"Zeit  [min : s]", gx + 8, gy + 44, idLabel1 + 5);
    Edit6 = edit(gx + 80, gy + 40, 25, 6);
    Label7 = beschriftung(L":", gx + 107, gy + 44, idLabel1 + 6);
    Edit7 = edit(gx + 120, gy + 40, 25, 7);
    Label8 = beschriftung(L"Signal ab:", gx + 8, gy + 68, idLabel1 + 7);
    Edit8 = edit(gx + 80, gy + 64, 25, 8);
    Label10 = beschriftung(L"s", gx + 112, gy + 68, idLabel1 + 9);

    const UINT dpi = GetDpiForWindow(m_fenster);
    if (dpi != kLayoutDpi)
        anordnen(dpi);
    sicherAusfuehren([this] { FormCreate(); });
}

HWND TEinstellDialogForm::kind(const wchar_t *klasse, const wchar_t *text, DWORD stil, DWORD erweitert, int x,
                               int y, int breite, int hoehe, int kennung, HFONT schrift)
{
    HWND fenster =
        CreateWindowExW(erweitert, klasse, text, stil, x, y, breite, hoehe, m_fenster,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kennung)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_fenster, GWLP_HINSTANCE)), nullptr);
    SendMessageW(fenster, WM_SETFONT, reinterpret_cast<WPARAM>(schrift), FALSE);
    if (fenster)
        m_teile.push_back({fenster, {x, y, breite, hoehe}, schrift == m_fett, false});
    return fenster;
}

HWND TEinstellDialogForm::beschriftung(const wchar_t *text, int x, int y, int kennung)
{
    // A label takes the size of its text, at the place the form gives.
    SIZE groesse{};
    HDC dc = GetDC(m_fenster);
    HGDIOBJ alt = SelectObject(dc, m_schrift);
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &groesse);
    SelectObject(dc, alt);
    ReleaseDC(m_fenster, dc);
    HWND label = kind(L"STATIC", text, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, 0, x, y,
                      groesse.cx, groesse.cy, kennung, m_schrift);
    if (label)
        m_teile.back().textGroesse = true;
    return label;
}

void TEinstellDialogForm::anordnen(UINT dpi)
{
    const double f = dpiMassstab(dpi);
    m_massstab = f;
    const HFONT alt[] = {m_schrift, m_fett};
    m_schrift = schriftAnlegen(skaliert(kSchriftPixel, f), FW_NORMAL);
    m_fett = schriftAnlegen(skaliert(kSchriftPixel, f), FW_BOLD);
    HDC dc = GetDC(m_fenster);
    HGDIOBJ altImDc = SelectObject(dc, m_schrift);
    for (const Teil &teil : m_teile) {
        SendMessageW(teil.fenster, WM_SETFONT, reinterpret_cast<WPARAM>(teil.fett ? m_fett : m_schrift),
                     FALSE);
        Rechteck r = skaliert(teil.platz, f);
        if (teil.textGroesse) {
            const std::wstring text = fensterText(teil.fenster);
            SIZE groesse{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &groesse);
            r.b = groesse.cx;
            r.h = groesse.cy;
        }
        SetWindowPos(teil.fenster, nullptr, r.x, r.y, r.b, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SelectObject(dc, altImDc);
    ReleaseDC(m_fenster, dc);
    for (HFONT s : alt)
        DeleteObject(s);
    // Their pictures follow the size, even where the button keeps its own.
    for (HWND knopf : {BitBtn1, BitBtn2})
        InvalidateRect(knopf, nullptr, FALSE);
    const SIZE aussen = aussenGroesse(m_fenster, kBreite, kHoehe, dpi);
    SetWindowPos(m_fenster, nullptr, 0, 0, aussen.cx, aussen.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_fenster, nullptr, TRUE);
}

void TEinstellDialogForm::radioGruppe(std::initializer_list<const wchar_t *> eintraege, int spalten,
                                      HWND gruppe, int x, int y, int breite, int hoehe, int ersteKennung,
                                      HWND *knoepfe)
{
    // Equal columns and rows below the caption, filled column by column.
    TEXTMETRICW masse{};
    HDC dc = GetDC(gruppe);
    HGDIOBJ alt = SelectObject(dc, m_schrift);
    GetTextMetricsW(dc, &masse);
    SelectObject(dc, alt);
    ReleaseDC(gruppe, dc);
    const int anzahl = static_cast<int>(eintraege.size());
    const int proSpalte = (anzahl + spalten - 1) / spalten;
    const int schrift = masse.tmHeight;
    const int spaltenBreite = (breite - 10) / spalten;
    const int rest = hoehe - schrift - 5;
    const int zeilenHoehe = rest / proSpalte > 1 ? rest / proSpalte : 1;
    const int oben = schrift + 1 + (rest % proSpalte) / 2;
    int i = 0;
    for (const wchar_t *eintrag : eintraege) {
        // The first item starts the group and is its one tab stop; the arrow keys move within it.
        const DWORD stil = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        knoepfe[i] = kind(L"BUTTON", eintrag, stil, 0, x + (i / proSpalte) * spaltenBreite + 8,
                          y + (i % proSpalte) * zeilenHoehe + oben, spaltenBreite, zeilenHoehe,
                          ersteKennung + i, m_schrift);
        ++i;
    }
}

int TEinstellDialogForm::itemIndex(const HWND *knoepfe, int anzahl)
{
    for (int i = 0; i < anzahl; ++i)
        if (SendMessageW(knoepfe[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return i;
    return -1;
}

void TEinstellDialogForm::setItemIndex(HWND *knoepfe, int anzahl, int index)
{
    // An item number beyond the last selects the last, as the radio group the form describes does.
    if (index >= anzahl)
        index = anzahl - 1;
    for (int i = 0; i < anzahl; ++i)
        SendMessageW(knoepfe[i], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

LRESULT CALLBACK TEinstellDialogForm::fensterProzedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l)
{
    if (nachricht == WM_NCCREATE) {
        auto *form = static_cast<TEinstellDialogForm *>(reinterpret_cast<CREATESTRUCTW *>(l)->lpCreateParams);
        form->m_fenster = fenster;
        SetWindowLongPtrW(fenster, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<TEinstellDialogForm *>(GetWindowLongPtrW(fenster, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(fenster, nachricht, w, l);
    return form->behandeln(nachricht, w, l);
}

LRESULT TEinstellDialogForm::behandeln(UINT nachricht, WPARAM w, LPARAM l)
{
    switch (nachricht) {
    case WM_COMMAND:
        if (HIWORD(w) == BN_CLICKED) {
            const int kennung = LOWORD(w);
            if (kennung == idBitBtn1)
                sicherAusfuehren([this] { BitBtn1Click(); });
            else if (kennung == idBitBtn2)
                sicherAusfuehren([this] { BitBtn2Click(); });
            else if (kennung == idBitBtn3)
                sicherAusfuehren([this] { BitBtn3Click(); });
            else if (kennung > idRadioGroup1 && kennung <= idRadioGroup1 + 2)
                sicherAusfuehren([this] { RadioGroup1Click(); });
        }
        return 0;
    case WM_DRAWITEM: {
        const auto &element = *reinterpret_cast<const DRAWITEMSTRUCT *>(l);
        if (element.CtlType != ODT_BUTTON || (element.hwndItem != BitBtn1 && element.hwndItem != BitBtn2))
            break;
        bildknopfZeichnen(element, element.hwndItem == BitBtn1 ? m_bildBeenden : m_bildAbbrechen, kKnopfbild,
                          m_massstab);
        return TRUE;
    }
    case WM_ACTIVATE:
        // As a dialog does: the focus leaves with the window (a message box over it) and comes back to
        // the same control, not to the window itself, where Tab would find nothing.
        if (LOWORD(w) == WA_INACTIVE) {
            const HWND fokus = GetFocus();
            if (fokus && IsChild(m_fenster, fokus))
                m_letzterFokus = fokus;
        } else if (fokusZurueck()) {
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (fokusZurueck())
            return 0;
        break;
    case WM_DPICHANGED: {
        // Moved to a screen of another dpi: where Windows puts it, at the size the layout takes there.
        const RECT &vorschlag = *reinterpret_cast<const RECT *>(l);
        SetWindowPos(m_fenster, nullptr, vorschlag.left, vorschlag.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        anordnen(HIWORD(w));
        return 0;
    }
    case WM_CLOSE:
        // The close box ends the dialog as "Abbrechen" does; the window stays for the next showing.
        beenden(2);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_fenster, nachricht, w, l);
}

void TEinstellDialogForm::beenden(int ergebnis)
{
    m_ergebnis = ergebnis;
    // A message sent to the window (the close box's) is handled inside GetMessage, which then waits on
    // for a posted one: this one lets the modal loop see the result at once.
    PostMessageW(m_fenster, WM_NULL, 0, 0);
}

bool TEinstellDialogForm::fokusZurueck()
{
    if (!m_letzterFokus || !IsWindowEnabled(m_letzterFokus))
        return false;
    SetFocus(m_letzterFokus);
    return true;
}

bool TEinstellDialogForm::tasteAbfangen(const MSG &nachricht)
{
    if (nachricht.message != WM_KEYDOWN ||
        (nachricht.hwnd != m_fenster && !IsChild(m_fenster, nachricht.hwnd)))
        return false;
    if (nachricht.wParam == VK_ESCAPE)
        return true; // no cancel button: Escape does not close
    if (nachricht.wParam != VK_RETURN)
        return false;
    // No default button either: Enter presses the focused button and does nothing elsewhere.
    const HWND fokus = GetFocus();
    for (HWND knopf : {BitBtn1, BitBtn2, BitBtn3})
        if (fokus == knopf)
            SendMessageW(m_fenster, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(knopf), BN_CLICKED),
                         reinterpret_cast<LPARAM>(knopf));
    return true;
}

int TEinstellDialogForm::zeigen(HWND besitzer)
{
    if (!m_fenster)
        return 2;
    // Over its owner, which cannot be used meanwhile.
    SetWindowLongPtrW(m_fenster, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(besitzer));
    if (!m_gezeigt) {
        // Centred on the main window the first time; later showings keep where it was left.
        RECT ueber{};
        if (!besitzer || !GetWindowRect(besitzer, &ueber))
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &ueber, 0);
        RECT eigen{};
        GetWindowRect(m_fenster, &eigen);
        const int breite = eigen.right - eigen.left;
        const int hoehe = eigen.bottom - eigen.top;
        SetWindowPos(m_fenster, nullptr, ueber.left + (ueber.right - ueber.left - breite) / 2,
                     ueber.top + (ueber.bottom - ueber.top - hoehe) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    sicherAusfuehren([this] { FormShow(); });
    // The first showing starts on "Beenden", later ones with the control that had the focus at the end.
    if (!m_gezeigt || !m_letzterFokus || !IsWindowEnabled(m_letzterFokus))
        m_letzterFokus = BitBtn1;
    m_gezeigt = true;

    const bool besitzerSperren = besitzer && IsWindowEnabled(besitzer);
    if (besitzerSperren)
        EnableWindow(besitzer, FALSE);
    m_ergebnis = 0;
    ShowWindow(m_fenster, SW_SHOW);
    SetForegroundWindow(m_fenster);
    SetFocus(m_letzterFokus);

    bool beendet = false;
    WPARAM beendenCode = 0;
    MSG nachricht;
    while (m_ergebnis == 0) {
        const BOOL r = GetMessageW(&nachricht, nullptr, 0, 0);
        if (r == 0) {
            // The program is ending: the loop that waits for it gets the quit back.
            beendet = true;
            beendenCode = nachricht.wParam;
            m_ergebnis = 2;
            break;
        }
        if (r < 0) {
            m_ergebnis = 2;
            break;
        }
        if (tasteAbfangen(nachricht))
            continue;
        if (!IsDialogMessageW(m_fenster, &nachricht)) {
            TranslateMessage(&nachricht);
            DispatchMessageW(&nachricht);
        }
    }

    const HWND zuletzt = GetFocus();
    if (zuletzt && IsChild(m_fenster, zuletzt))
        m_letzterFokus = zuletzt;
    // The owner comes back first, so that it, not some other program, is active when the dialog goes.
    if (besitzerSperren)
        EnableWindow(besitzer, TRUE);
    ShowWindow(m_fenster, SW_HIDE);
    if (besitzer)
        SetActiveWindow(besitzer);
    if (beendet)
        PostQuitMessage(static_cast<int>(beendenCode));
    return m_ergebnis;
}

void TEinstellDialogForm::FormCreate()
{
    StandardWerte(Einstellungen);
    EinstellDatei = L"Einstell.DAT";
    EinstellungenLaden();
}

void TEinstellDialogForm::FormShow()
{
    DatenAnzeigen();
}

void TEinstellDialogForm::DatenAnzeigen()
{
    setItemIndex(m_anzeige, 2, Einstellungen.Anzeige);
    RadioGroup1Click();
    setItemIndex(m_ton, 3, Einstellungen.Tonsignal);
    const auto zeigen = [](HWND sekunden, HWND minuten, HWND rest, std::uint16_t wert) {
        zahlZeigen(sekunden, wert);
        zahlZeigen(minuten, wert / 60u);
        zahlZeigen(rest, wert % 60u);
    };
    zeigen(Edit1, Edit2, Edit3, Einstellungen.VorbSekunden);
    zahlZeigen(Edit4, Einstellungen.VorbSignalAb);
    zeigen(Edit5, Edit6, Edit7, Einstellungen.ArbeitSekunden);
    zahlZeigen(Edit8, Einstellungen.ArbeitSignalAb);
}

void TEinstellDialogForm::RadioGroup1Click()
{
    const bool minuten = itemIndex(m_anzeige, 2) == anzeigeMinutenSekunden;
    for (HWND w : {Label1, Edit1, Label4, Edit5})
        EnableWindow(w, !minuten);
    for (HWND w : {Label2, Edit2, Edit3, Label6, Edit6, Edit7})
        EnableWindow(w, minuten);
}

void TEinstellDialogForm::DatenUebernehmen()
{
    kern::DialogEingaben eingaben;
    eingaben.anzeige = itemIndex(m_anzeige, 2);
    eingaben.tonsignal = itemIndex(m_ton, 3);
    const HWND felder[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
    for (std::size_t i = 0; i < eingaben.feld.size(); ++i)
        eingaben.feld[i] = u16(fensterText(felder[i]));
    const kern::UebernahmeErgebnis ergebnis = kern::datenUebernehmen(Einstellungen, eingaben);
    switch (ergebnis.art) {
    case kern::Uebernahme::KeineZahl:
        // The platform's conversion error: it ends the handler, and the standard error box shows it.
        throw Fehler(breit(ergebnis.meldung));
    case kern::Uebernahme::Korrigiert:
        fehlerBox(breit(ergebnis.meldung));
        break;
    case kern::Uebernahme::Uebernommen:
        break;
    }
}

void TEinstellDialogForm::BitBtn1Click()
{
    DatenUebernehmen();
    EinstellungenSpeichern();
    beenden(1);
}

void TEinstellDialogForm::BitBtn2Click()
{
    beenden(2);
}

void TEinstellDialogForm::BitBtn3Click()
{
    StandardWerte(Einstellungen);
    DatenAnzeigen();
}

} // namespace

void einstellDialogAnlegen(HINSTANCE instanz)
{
    EinstellDialogForm.anlegen(instanz);
}

int einstellDialogZeigen(HWND besitzer)
{
    return EinstellDialogForm.zeigen(besitzer);
}

} // namespace win
