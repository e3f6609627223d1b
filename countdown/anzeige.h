// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QLineEdit>
#include <QPixmap>

/**
 * The countdown display: a read-only line edit whose text is painted from a
 * cache of single glyphs in the current colour. Qt rasterises glyphs of this
 * size anew at every paint; the cache makes a count's repaint cost a few
 * pixmap copies.
 */
class TAnzeige : public QLineEdit
{
    Q_OBJECT
public:
    explicit TAnzeige(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Glyphe
    {
        QPixmap bild;
        QPoint versatz; ///< from the pen position on the baseline to the picture's corner
    };
    const Glyphe &glyphe(QChar zeichen, QRgb farbe);

    QHash<char16_t, Glyphe> m_glyphen;
    QRgb m_farbe = 0;
    qreal m_pixelVerhaeltnis = 0;
};
