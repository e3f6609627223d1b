// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QStringList>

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

    /**
     * Whether the text must show whole (the projector view): drawn smaller
     * than the font where it would not fit the field. Off, it is drawn in the
     * font and cut where the field ends, as the form lays it out.
     */
    void setEinpassen(bool einpassen);
    bool einpassen() const { return m_einpassen; }
    /**
     * Texts the coming counts may show: while the text must show whole, it is
     * drawn at the size at which all of them fit as well, so that the size
     * stays from count to count.
     */
    void setMustertexte(const QStringList &texte);
    /** The font the text is drawn in: font(), or one smaller where it must fit. */
    const QFont &malSchrift() const { return m_malSchrift; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /** A glyph's picture in @p farbe, made once. */
    const QPixmap &glyphe(QChar zeichen, QRgb farbe);
    /** One glyph of the text and where it stands. */
    struct Ort
    {
        QChar zeichen;
        /** Its picture's place. */
        QRectF bild;
        /** Its ink's place, within the picture. */
        QRectF tinte;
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
    QList<Ort> glyphenOrte(const QString &text, const QFont &schrift) const;
    /** The font @p text and the sample texts are drawn in; font() unless they must fit. */
    QFont passendeSchrift(const QString &text) const;
    /** Chooses the font for @p text; true when it changed. */
    bool schriftWaehlen(const QString &text);
    /**
     * Paints the selected glyphs over their highlight, as any text field
     * shows a selection, in @p farben of the window's state (active or not).
     */
    void auswahlMalen(QPainter &maler, const QList<Ort> &orte, const QRect &inhalt, const QPalette &farben);
    QRect textRahmen(const QStyleOptionFrame &rahmen) const;

    QFont m_malSchrift;
    bool m_einpassen = false;
    QStringList m_mustertexte;
    QHash<char16_t, QPixmap> m_glyphen;
    QRgb m_farbe = 0;
    qreal m_pixelVerhaeltnis = 0;
};
