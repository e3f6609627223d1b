// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/anzeige.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace {
// The space QLineEdit leaves between its frame and the text.
constexpr int kRand = 2;
} // namespace

TAnzeige::TAnzeige(QWidget *parent) : QLineEdit(parent) {}

void TAnzeige::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_glyphen.clear();
    QLineEdit::changeEvent(event);
}

const TAnzeige::Glyphe &TAnzeige::glyphe(QChar zeichen, QRgb farbe)
{
    // One colour at a time: a run changes it only a few times, and glyphs of
    // this size in every colour would hold megabytes.
    // A window moved to a screen of another pixel ratio needs glyphs made for
    // it; checked here because not every platform announces the change.
    const qreal dpr = devicePixelRatioF();
    if (farbe != m_farbe || dpr != m_pixelVerhaeltnis) {
        m_glyphen.clear();
        m_farbe = farbe;
        m_pixelVerhaeltnis = dpr;
    }
    const char16_t schluessel = zeichen.unicode();
    auto it = m_glyphen.find(schluessel);
    if (it != m_glyphen.end())
        return *it;

    const QFontMetrics metrik(font());
    const QRect tinte = metrik.boundingRect(zeichen).adjusted(-2, -2, 2, 2);
    Glyphe neu;
    neu.versatz = tinte.topLeft();
    neu.bild = QPixmap(tinte.size() * dpr);
    neu.bild.setDevicePixelRatio(dpr);
    neu.bild.fill(Qt::transparent);
    if (!tinte.isEmpty()) {
        QPainter maler(&neu.bild);
        maler.setRenderHint(QPainter::TextAntialiasing);
        maler.setFont(font());
        maler.setPen(QColor::fromRgb(farbe));
        maler.drawText(-tinte.topLeft(), QString(zeichen));
    }
    return *m_glyphen.insert(schluessel, neu);
}

void TAnzeige::paintEvent(QPaintEvent *)
{
    QPainter maler(this);
    QStyleOptionFrame rahmen;
    initStyleOption(&rahmen);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &rahmen, &maler, this);

    const QString zeilen = text();
    if (zeilen.isEmpty())
        return;
    const QRect inhalt =
        style()->subElementRect(QStyle::SE_LineEditContents, &rahmen, this).marginsRemoved(textMargins());
    const QFontMetricsF metrik(font());
    const qreal grundlinie = inhalt.top() + (inhalt.height() - metrik.height()) / 2 + metrik.ascent();
    const QRgb farbe = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text).rgb();
    maler.setClipRect(inhalt);
    // Glyphs are placed on whole pixels of the device, as the text engine
    // places them; on a screen of ratio 2 that is half a pixel of the window.
    const qreal dpr = devicePixelRatioF();
    const auto aufGeraetepixel = [dpr](qreal wert) { return qRound(wert * dpr) / dpr; };
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        // Positions from the whole text, so that kerning is kept.
        const qreal x = inhalt.left() + kRand + metrik.horizontalAdvance(zeilen.left(i));
        const Glyphe &g = glyphe(zeilen.at(i), farbe);
        maler.drawPixmap(QPointF(aufGeraetepixel(x) + g.versatz.x(), aufGeraetepixel(grundlinie) + g.versatz.y()),
                         g.bild);
    }
}
