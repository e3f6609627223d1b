// SPDX-License-Identifier: GPL-3.0-or-later
#include "komponenten.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {

// Implements a timer with an on/off switch and a push button that paints its own picture and
// caption. Both timer setters store their value and then call neuStarten(), which alone starts or
// stops the QTimer. The button's setters store theirs and ask for a repaint; paintEvent() works
// out the layout afresh from those values each time.
TTimer::TTimer(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &TTimer::OnTimer);
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return; // a running timer keeps counting its period
    m_enabled = enabled;
    neuStarten();
}

void TTimer::setInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    neuStarten();
}

void TTimer::neuStarten()
{
    // QTimer with a period of 0 would fire at every pass of the event loop.
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

TBitBtn::TBitBtn(QWidget *parent) : QPushButton(parent) {}

void TBitBtn::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void TBitBtn::setSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void TBitBtn::setGlyph(const QPixmap &bild, const QPixmap &grau)
{
    m_bild = bild;
    // The gray picture is made once here, so painting a disabled button converts nothing.
    m_grau = grau.isNull() ? grauesBild(bild) : grau;
    update();
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws just the bevel; with text or icon left in, they could appear a second time
    // beneath those painted below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QPixmap &bild = isEnabled() ? m_bild : m_grau;
    const QFontMetrics metrics(font());
    const int textBreite = metrics.horizontalAdvance(text());
    // Pixmap sizes count device pixels, the layout logical ones: 32 pixels at ratio 2 take up 16.
    const int bildBreite = bild.isNull() ? 0 : qRound(bild.width() / bild.devicePixelRatio());
    const int abstand = bild.isNull() || text().isEmpty() ? 0 : m_spacing;
    // With width 100, picture 16, spacing 4 and caption 40 this is 60, so centring puts the
    // picture at 20 and the caption at 40.
    const int inhalt = bildBreite + abstand + textBreite;
    // A negative margin centres picture and caption together.
    int x = m_margin >= 0 ? m_margin : (width() - inhalt) / 2;
    const int verschub = isDown() ? 1 : 0;
    if (!bild.isNull()) {
        const int hoehe = qRound(bild.height() / bild.devicePixelRatio());
        painter.drawPixmap(x + verschub, (height() - hoehe) / 2 + verschub, bild);
        x += bildBreite + abstand;
    }
    const QRect textRect(x + verschub, verschub, width() - x, height());
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect fokus;
        fokus.initFrom(this);
        fokus.rect = rect().adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, fokus);
    }
}

QPixmap grauesBild(const QPixmap &bild)
{
    if (bild.isNull())
        return bild;
    QImage bildDaten = bild.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < bildDaten.height(); ++y) {
        // In ARGB32 a pixel is one QRgb with colour not multiplied by alpha, so alpha can be kept
        // unchanged.
        auto *zeile = reinterpret_cast<QRgb *>(bildDaten.scanLine(y));
        for (int x = 0; x < bildDaten.width(); ++x) {
            // Squeezes brightness into 96 to 223: black becomes 96, white 96 + 127.
            const int grau = 96 + qGray(zeile[x]) / 2;
            zeile[x] = qRgba(grau, grau, grau, qAlpha(zeile[x]));
        }
    }
    QPixmap grau = QPixmap::fromImage(bildDaten);
    // paintEvent() divides by this ratio, so both pictures must share it to appear equally large.
    grau.setDevicePixelRatio(bild.devicePixelRatio());
    return grau;
}

} // namespace platform
