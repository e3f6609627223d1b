// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPixmap>

class QPainter;
class QPalette;
class QStyleOptionFrame;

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

    /**
     * Shows @p text with the cursor at its start and paints it now, only
     * where its glyphs differ from those shown: a count changes one or two
     * digits of four, and on a projector the whole display is a million
     * pixels to paint and to send to the screen.
     */
    void zeigen(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /** A glyph's picture in @p farbe, made once. */
    const QPixmap &glyphe(QChar zeichen, QRgb farbe);
    /** One glyph of the text and where it stands. */
    struct Ort
    {
        QChar zeichen;
        /** Its picture's place. */
        QRectF bild;
        /** Its pen position on the baseline, where a selection around it begins. */
        QPointF stift;
        bool operator==(const Ort &ander) const
        {
            return zeichen == ander.zeichen && bild == ander.bild && stift == ander.stift;
        }
    };
    /**
     * Where the text's glyph pictures stand, one each, in the current font;
     * from the font's metrics, so that nothing is drawn to know it.
     */
    QList<Ort> glyphenOrte(const QString &text) const;
    /**
     * Paints the selected glyphs over their highlight, as any text field
     * shows a selection, in @p farben of the window's state (active or not).
     */
    void auswahlMalen(QPainter &maler, const QList<Ort> &orte, const QRect &inhalt, const QPalette &farben);
    QRect textRahmen(const QStyleOptionFrame &rahmen) const;

    QHash<char16_t, QPixmap> m_glyphen;
    QRgb m_farbe = 0;
    qreal m_pixelVerhaeltnis = 0;
};
