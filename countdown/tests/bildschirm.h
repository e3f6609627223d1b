// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the main window shows, read from its backing store, for tests.

#include "countdown/hauptfenster.h"

#include <QImage>
#include <QScreen>

#include <algorithm>

/** "r", "y", "g", "-" (gray), "b": the colour letter of @p farbe; "?" for any other. */
inline char farbBuchstabe(QRgb farbe)
{
    using namespace platform;
    switch (farbe & 0xFFFFFF) {
    case alsRgb(clRed) & 0xFFFFFF:
        return 'r';
    case alsRgb(clYellow) & 0xFFFFFF:
        return 'y';
    case alsRgb(clGreen) & 0xFFFFFF:
        return 'g';
    case alsRgb(clGray) & 0xFFFFFF:
        return '-';
    case alsRgb(clBlue) & 0xFFFFFF:
        return 'b';
    default:
        return '?';
    }
}

/** What the window shows now: "[text] display-colour lights". */
inline QString bildschirm(TmainForm &form)
{
    using namespace platform;
    const QImage bild = form.screen()->grabWindow(form.winId()).toImage();
    // The display's text colour: the pure colour that covers most of it.
    int anzahl[5] = {};
    const QRgb farben[5] = {alsRgb(clRed), alsRgb(clYellow), alsRgb(clGreen), alsRgb(clBlue), alsRgb(clGray)};
    const QRect display = form.Edit1->geometry();
    for (int y = display.top(); y <= display.bottom(); y += 2)
        for (int x = display.left(); x <= display.right(); x += 2)
            for (int i = 0; i < 5; ++i)
                anzahl[i] += (bild.pixel(x, y) & 0xFFFFFF) == (farben[i] & 0xFFFFFF);
    const int meist = int(std::max_element(anzahl, anzahl + 5) - anzahl);
    const char schrift = anzahl[meist] > 200 ? farbBuchstabe(farben[meist]) : '_';
    QString lichter;
    for (const TShape *licht : {form.Shape1, form.Shape2, form.Shape3})
        lichter += QLatin1Char(farbBuchstabe(bild.pixel(licht->geometry().center())));
    return QStringLiteral("[%1] %2 %3").arg(form.Edit1->text()).arg(QLatin1Char(schrift)).arg(lichter);
}
