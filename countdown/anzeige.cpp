// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/anzeige.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {
// The space QLineEdit leaves between its frame and the text.
constexpr int kRand = 2;
// How far in from the edge the style draws the frame, its rounded corners and
// its focus ring; inside it a text field is its base colour.
constexpr int kRahmen = 5;

/** Where a glyph's picture lies from the pen position on the baseline: its ink with a margin. */
QRect tinteVon(const QFontMetrics &metrik, QChar zeichen)
{
    return metrik.boundingRect(zeichen).adjusted(-2, -2, 2, 2);
}
} // namespace

TAnzeige::TAnzeige(QWidget *parent) : QLineEdit(parent), m_malSchrift(font())
{
    // A text set without zeigen() must fit all the same.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (schriftWaehlen(text()))
            update();
    });
}

void TAnzeige::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_glyphen.clear();
        schriftWaehlen(text());
    }
}

void TAnzeige::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    if (schriftWaehlen(text()))
        update();
}

void TAnzeige::setEinpassen(bool einpassen)
{
    if (einpassen == m_einpassen)
        return;
    m_einpassen = einpassen;
    if (schriftWaehlen(text()))
        update();
}

void TAnzeige::setMustertexte(const QStringList &texte)
{
    if (texte == m_mustertexte)
        return;
    m_mustertexte = texte;
    if (schriftWaehlen(text()))
        update();
}

bool TAnzeige::schriftWaehlen(const QString &text)
{
    const QFont neu = passendeSchrift(text);
    if (neu == m_malSchrift)
        return false;
    m_malSchrift = neu;
    m_glyphen.clear();
    return true;
}

QFont TAnzeige::passendeSchrift(const QString &text) const
{
    QFont schrift = font();
    int groesse = schrift.pixelSize();
    if (!m_einpassen || groesse <= 0)
        return schrift;
    QStringList texte = m_mustertexte;
    texte << text;
    QStyleOptionFrame rahmen;
    initStyleOption(&rahmen);
    const QRect inhalt = textRahmen(rahmen);
    // The text is clipped to the contents; it begins a little inside them.
    const qreal anfang = inhalt.left() + kRand;
    const qreal ende = inhalt.left() + inhalt.width();
    // Widths grow nearly in proportion with the size: the first guess from
    // the widest text, then smaller until every text fits.
    while (groesse > 1) {
        schrift.setPixelSize(groesse);
        qreal rechts = anfang;
        for (const QString &t : std::as_const(texte))
            for (const Ort &ort : glyphenOrte(t, schrift))
                rechts = std::max(rechts, ort.tinte.right());
        if (rechts <= ende)
            return schrift;
        groesse = std::clamp(int((ende - anfang) / (rechts - anfang) * groesse), 1, groesse - 1);
    }
    schrift.setPixelSize(groesse);
    return schrift;
}

const QPixmap &TAnzeige::glyphe(QChar zeichen, QRgb farbe)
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

    const QRect tinte = tinteVon(QFontMetrics(m_malSchrift), zeichen);
    QPixmap bild(tinte.size() * dpr);
    bild.setDevicePixelRatio(dpr);
    bild.fill(Qt::transparent);
    if (!tinte.isEmpty()) {
        QPainter maler(&bild);
        maler.setRenderHint(QPainter::TextAntialiasing);
        maler.setFont(m_malSchrift);
        maler.setPen(QColor::fromRgb(farbe));
        maler.drawText(-tinte.topLeft(), QString(zeichen));
    }
    return *m_glyphen.insert(schluessel, bild);
}

void TAnzeige::paintEvent(QPaintEvent *)
{
    QPainter maler(this);
    QStyleOptionFrame rahmen;
    initStyleOption(&rahmen);
    // The frame as the style draws it in a ring along the edge; inside, only
    // the base colour, filled without the antialiased shape the style fills
    // it with: on a projector that shape is a million pixels.
    const QRect innen = rect().adjusted(kRahmen, kRahmen, -kRahmen, -kRahmen);
    if (!innen.isEmpty())
        maler.setClipRegion(QRegion(rect()) - QRegion(innen));
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &rahmen, &maler, this);
    if (!innen.isEmpty()) {
        maler.setClipping(false);
        maler.fillRect(innen, rahmen.palette.brush(QPalette::Base));
    }

    const QString zeilen = text();
    if (zeilen.isEmpty())
        return;
    const QRect inhalt = textRahmen(rahmen);
    maler.setClipRect(inhalt);
    const QRgb farbe =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text).rgb();
    const auto orte = glyphenOrte(zeilen, m_malSchrift);
    const qsizetype auswahlAnfang = hasSelectedText() ? selectionStart() : -1;
    const qsizetype auswahlEnde = hasSelectedText() ? selectionEnd() : -1;
    for (qsizetype i = 0; i < orte.size(); ++i)
        if (i < auswahlAnfang || i >= auswahlEnde)
            maler.drawPixmap(orte[i].bild.topLeft(), glyphe(orte[i].zeichen, farbe));
    if (hasSelectedText())
        auswahlMalen(maler, orte, inhalt, rahmen.palette);
}

void TAnzeige::auswahlMalen(QPainter &maler, const QList<Ort> &orte, const QRect &inhalt,
                            const QPalette &farben)
{
    // Selected glyphs are drawn from the font, not from the cache: the cache
    // holds one colour, and a selection is made by hand outside a run, where
    // a paint's cost does not matter.
    const QFontMetricsF metrik(m_malSchrift);
    const qsizetype anfang = selectionStart();
    const qsizetype ende = std::min<qsizetype>(selectionEnd(), orte.size());
    if (anfang < 0 || anfang >= ende)
        return;
    const qreal links = orte[anfang].stift.x();
    const qreal rechts = ende < orte.size()
                             ? orte[ende].stift.x()
                             : orte[ende - 1].stift.x() + metrik.horizontalAdvance(orte[ende - 1].zeichen);
    const qreal oben = orte[anfang].stift.y() - metrik.ascent();
    maler.fillRect(QRectF(links, oben, rechts - links, metrik.height()).intersected(inhalt),
                   farben.brush(QPalette::Highlight));
    maler.setFont(m_malSchrift);
    maler.setPen(farben.color(QPalette::HighlightedText));
    for (qsizetype i = anfang; i < ende; ++i)
        maler.drawText(orte[i].stift, QString(orte[i].zeichen));
}

QRect TAnzeige::textRahmen(const QStyleOptionFrame &rahmen) const
{
    return style()->subElementRect(QStyle::SE_LineEditContents, &rahmen, this).marginsRemoved(textMargins());
}

QList<TAnzeige::Ort> TAnzeige::glyphenOrte(const QString &zeilen, const QFont &schrift) const
{
    QStyleOptionFrame rahmen;
    initStyleOption(&rahmen);
    const QRect inhalt = textRahmen(rahmen);
    const QFontMetricsF metrik(schrift);
    const QFontMetrics tintenMetrik(schrift);
    const qreal grundlinie = inhalt.top() + (inhalt.height() - metrik.height()) / 2 + metrik.ascent();
    // Glyphs are placed on whole pixels of the device, as the text engine
    // places them; on a screen of ratio 2 that is half a pixel of the window.
    const qreal dpr = devicePixelRatioF();
    const auto aufGeraetepixel = [dpr](qreal wert) { return qRound(wert * dpr) / dpr; };
    QList<Ort> orte;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        // Positions from the whole text, so that kerning is kept.
        const qreal x = inhalt.left() + kRand + metrik.horizontalAdvance(zeilen.left(i));
        const QRect tinte = tintenMetrik.boundingRect(zeilen.at(i));
        const QRect bild = tinteVon(tintenMetrik, zeilen.at(i));
        const QPointF stift(aufGeraetepixel(x), aufGeraetepixel(grundlinie));
        orte.append({zeilen.at(i), QRectF(stift + bild.topLeft(), bild.size()),
                     QRectF(stift + tinte.topLeft(), tinte.size()), stift});
    }
    return orte;
}

void TAnzeige::zeigen(const QString &text)
{
    // Where a glyph stays as it is, in the same place, nothing is painted.
    const auto vorher = glyphenOrte(this->text(), m_malSchrift);
    // Where the new text must fit at another size, all of it is painted anew.
    const bool neueSchrift = schriftWaehlen(text);
    const auto nachher = glyphenOrte(text, m_malSchrift);
    QRegion anders = neueSchrift ? QRegion(rect()) : QRegion();
    for (qsizetype i = 0; i < std::max(vorher.size(), nachher.size()); ++i) {
        if (i < vorher.size() && i < nachher.size() && vorher[i] == nachher[i])
            continue;
        if (i < vorher.size())
            anders += vorher[i].bild.toAlignedRect();
        if (i < nachher.size())
            anders += nachher[i].bild.toAlignedRect();
    }
    // A line edit repaints all of itself for a new text; what it marks here is
    // left out, the part that changes is painted below. Whatever else is
    // pending (a new colour, say) is painted with it.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    setCursorPosition(0);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    repaint(anders);
}
