// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the other screens find the network view: the address, as text and as
// a QR code for phones, laid over a part of the window that is empty anyway.

#include <QImage>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace netz {

/**
 * A light panel over its parent, as large as the parent less a margin, and
 * following the parent's size: the QR code of the first address on the left,
 * "Netzansicht:" and the first addresses beside it. The QR code's modules are
 * drawn as squares of whole pixels, dark on light, with a quiet zone of four
 * modules around them, so that a camera reads it from across a room.
 */
class Hinweis : public QWidget
{
    Q_OBJECT
public:
    /** How many of the addresses are written out; the QR code holds the first. */
    static constexpr int kAdressen = 3;
    /** Light modules around the code, as the QR standard asks. */
    static constexpr int kRuhezone = 4;

    Hinweis(const QStringList &adressen, QWidget *flaeche);

    /**
     * The QR code of @p text as one pixel per module, quiet zone included:
     * black for a dark module, white for a light one; a null image when the
     * text does not fit a QR code.
     */
    static QImage qrBild(const QString &text);

    /**
     * The QR code of @p text, the page's too: one string per row of modules,
     * '1' dark, '0' light, without the quiet zone; empty when the text does
     * not fit a QR code.
     */
    static QStringList qrZeilen(const QString &text);

    /**
     * How many pages watch the stream: shown beneath the addresses, not at
     * all for none. While the panel is hidden (during a run) it only keeps
     * the number, and shows it once the panel is shown again.
     */
    void zuschauerZeigen(int anzahl);

    /** "1 Bildschirm verbunden", "3 Bildschirme verbunden"; empty for 0. */
    static QString zuschauerText(int anzahl);

    /** The label with "Netzansicht:" and the addresses. */
    QLabel *beschriftung() const { return m_beschriftung; }
    /** The label with the number of pages watching; hidden for none. */
    QLabel *zuschauer() const { return m_zuschauer; }
    /**
     * Where the QR code stands, quiet zone included, in this widget's
     * logical coordinates; its corner lies on a whole device pixel of the
     * window. Empty without a code.
     */
    QRectF qrRahmen() const;
    /** The side of one module in device pixels; 0 without a code. */
    int modulPixel() const;

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /** Fills the parent and lays out the code and the text for its size. */
    void anordnen();

    QImage m_qr;
    QLabel *m_beschriftung;
    QLabel *m_zuschauer;
    /** The number last heard, shown or not yet. */
    int m_anzahl = 0;
    /** The code's stand-in for assistive technology, which reads its name. */
    QWidget *m_qrFlaeche;
};

} // namespace netz
