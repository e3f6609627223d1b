// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/basis/bildknopf.h"

#include "windows/basis/skalierung.h"

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <iterator>

namespace win {

namespace {

/**
 * A picture from the resources as a 32-bit DIB with premultiplied alpha, as
 * AlphaBlend wants it; @p grau: its grey twin for the disabled button.
 */
HBITMAP bildLaden(HINSTANCE instanz, int id, bool grau)
{
    auto *bild = static_cast<HBITMAP>(
        LoadImageW(instanz, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bild)
        return nullptr;
    DIBSECTION dib{};
    if (GetObjectW(bild, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits) {
        DeleteObject(bild);
        return nullptr;
    }
    auto *punkte = static_cast<std::uint8_t *>(dib.dsBm.bmBits);
    const int anzahl = dib.dsBm.bmWidth * std::abs(dib.dsBm.bmHeight);
    for (int i = 0; i < anzahl; ++i) {
        std::uint8_t *p = punkte + 4 * i;
        const unsigned a = p[3];
        if (grau) {
            // As the platform greys a disabled button's picture: its lightness, paler.
            const unsigned hell = (p[2] * 30u + p[1] * 59u + p[0] * 11u) / 100u;
            const unsigned blass = 128u + hell / 2u;
            p[0] = p[1] = p[2] = std::uint8_t(blass);
        }
        p[0] = std::uint8_t(p[0] * a / 255u);
        p[1] = std::uint8_t(p[1] * a / 255u);
        p[2] = std::uint8_t(p[2] * a / 255u);
    }
    GdiFlush();
    return bild;
}

} // namespace

Knopfbilder::~Knopfbilder()
{
    for (HBITMAP bild : m_bild)
        if (bild)
            DeleteObject(bild);
    for (HBITMAP bild : m_grau)
        if (bild)
            DeleteObject(bild);
}

void Knopfbilder::laden(HINSTANCE instanz, int erstes)
{
    for (int i = 0; i < 3; ++i) {
        if (m_bild[i])
            DeleteObject(m_bild[i]);
        if (m_grau[i])
            DeleteObject(m_grau[i]);
        m_bild[i] = bildLaden(instanz, erstes + i, false);
        m_grau[i] = bildLaden(instanz, erstes + i, true);
    }
}

HBITMAP Knopfbilder::fuer(int breite, bool gesperrt) const
{
    const HBITMAP *bilder = gesperrt ? m_grau : m_bild;
    HBITMAP gewaehlt = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (!bilder[i])
            continue;
        gewaehlt = bilder[i];
        BITMAP info{};
        if (GetObjectW(gewaehlt, sizeof info, &info) && info.bmWidth >= breite)
            break;
    }
    return gewaehlt;
}

void bildknopfZeichnen(const DRAWITEMSTRUCT &element, const Knopfbilder &bilder, const Knopfbild &art,
                       double massstab)
{
    HDC dc = element.hDC;
    RECT r = element.rcItem;
    const bool gedrueckt = element.itemState & ODS_SELECTED;
    const bool gesperrt = element.itemState & ODS_DISABLED;
    const bool fokus = element.itemState & ODS_FOCUS;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (fokus) {
        // The focused button is the default one: a dark frame around it.
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (gedrueckt ? DFCS_PUSHED : 0));

    const int bildBreite = skaliert(art.seite, massstab);
    HBITMAP bild = bilder.fuer(bildBreite, gesperrt);
    wchar_t text[64] = {};
    GetWindowTextW(element.hwndItem, text, int(std::size(text)));
    const int textLaenge = int(std::wcslen(text));
    HGDIOBJ alteSchrift =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(element.hwndItem, WM_GETFONT, 0, 0)));

    const int verschub = gedrueckt ? 1 : 0;
    const RECT &ganz = element.rcItem;
    const int hoehe = ganz.bottom - ganz.top;
    int x = ganz.left + skaliert(art.rand, massstab);
    if (bild) {
        BITMAP info{};
        GetObjectW(bild, sizeof info, &info);
        HDC quelle = CreateCompatibleDC(dc);
        HGDIOBJ altesBild = SelectObject(quelle, bild);
        const BLENDFUNCTION mischen{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, x + verschub, ganz.top + (hoehe - bildBreite) / 2 + verschub, bildBreite, bildBreite,
                   quelle, 0, 0, info.bmWidth, std::abs(info.bmHeight), mischen);
        SelectObject(quelle, altesBild);
        DeleteDC(quelle);
        x += bildBreite + skaliert(art.abstand, massstab);
    }
    SetBkMode(dc, TRANSPARENT);
    RECT textPlatz{x + verschub, ganz.top + verschub, ganz.right, ganz.bottom + verschub};
    if (gesperrt) {
        // Engraved, as the platform shows a disabled caption.
        OffsetRect(&textPlatz, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextW(dc, text, textLaenge, &textPlatz, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        OffsetRect(&textPlatz, -1, -1);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextW(dc, text, textLaenge, &textPlatz, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SelectObject(dc, alteSchrift);
    if (fokus) {
        RECT rahmen = r;
        InflateRect(&rahmen, -4, -4);
        DrawFocusRect(dc, &rahmen);
    }
}

} // namespace win
