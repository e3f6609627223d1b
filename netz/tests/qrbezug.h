// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the view's QR codes are checked against: libqrencode's own matrix of
// a text, at the view's settings (level M, 8-bit mode, case kept).

#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <qrencode.h>

/** One row of @p dunkel and @p hell per module row, as libqrencode gives it for @p text; empty if it cannot.
 */
inline QStringList qrVonLibqrencode(const QString &text, QLatin1Char dunkel, QLatin1Char hell)
{
    const QByteArray utf8 = text.toUtf8();
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    QStringList zeilen;
    for (int y = 0; y < code->width; ++y) {
        QString zeile;
        for (int x = 0; x < code->width; ++x)
            zeile += (code->data[y * code->width + x] & 1) ? dunkel : hell;
        zeilen << zeile;
    }
    QRcode_free(code);
    return zeilen;
}
