// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/komponenten/komponenten.h"

#include "platform/lauf.h"

#include <QButtonGroup>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QResource>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace platform {

TTimer::TTimer(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TTimer::ticken);
}

void TTimer::ticken()
{
    // The pauses of a run turn the event loop, but a tick due meanwhile is
    // handled once, right after the run, as if the run had held the loop.
    if (std::exchange(m_gehalten, true))
        return;
    nachDemLauf(this, [this] {
        m_gehalten = false;
        if (m_enabled)
            emit OnTimer();
    });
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
    m_bildName.clear();
    m_bild = bild;
    m_grau = grau.isNull() ? grauesBild(bild) : grau;
    update();
}

void TBitBtn::setGlyph(const QString &bildName)
{
    m_bildName = bildName;
    m_bild = QPixmap();
    bildFuerBildschirm();
    update();
}

void TBitBtn::setMassstab(qreal massstab)
{
    if (massstab == m_massstab)
        return;
    m_massstab = massstab;
    if (!m_bildName.isEmpty())
        m_bild = QPixmap();
    bildFuerBildschirm();
    update();
}

void TBitBtn::bildFuerBildschirm()
{
    if (m_bildName.isEmpty())
        return;
    // Checked at every paint rather than on a screen change: not every
    // platform tells a window that its pixel ratio changed.
    const qreal dpr = devicePixelRatioF();
    if (!m_bild.isNull() && m_bildFuer == dpr)
        return;
    m_bild = programmBild(m_bildName, dpr, m_massstab);
    m_grau = grauesBild(m_bild);
    m_bildFuer = dpr;
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    bildFuerBildschirm();
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QPixmap &bild = isEnabled() ? m_bild : m_grau;
    const QFontMetrics metrics(font());
    const int textBreite = metrics.horizontalAdvance(text());
    const int bildBreite = bild.isNull() ? 0 : qRound(bild.width() / bild.devicePixelRatio());
    const int abstand = bild.isNull() || text().isEmpty() ? 0 : qRound(m_spacing * m_massstab);
    const int inhalt = bildBreite + abstand + textBreite;
    // A negative margin centres picture and caption together.
    int x = m_margin >= 0 ? qRound(m_margin * m_massstab) : (width() - inhalt) / 2;
    const int verschub = isDown() ? 1 : 0;
    if (!bild.isNull()) {
        const int hoehe = qRound(bild.height() / bild.devicePixelRatio());
        painter.drawPixmap(x + verschub, (height() - hoehe) / 2 + verschub, bild);
        x += bildBreite + abstand;
    }
    const QRect textRect(x + verschub, verschub, width() - x, height());
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                          palette(), isEnabled(), text(), QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect fokus;
        fokus.initFrom(this);
        const int rand = qRound(4 * m_massstab);
        fokus.rect = rect().adjusted(rand, rand, -rand, -rand);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, fokus);
    }
}

namespace {

bool ganzSichtbar(const QRect &rahmen)
{
    const QList<QScreen *> bildschirme = QGuiApplication::screens();
    return std::any_of(bildschirme.begin(), bildschirme.end(),
                       [&rahmen](const QScreen *b) { return b->availableGeometry().contains(rahmen); });
}

} // namespace

TDialog::TDialog(QWidget *parent) : QDialog(parent) {}

void TDialog::reject()
{
    done(mrCancel);
}

void TDialog::showEvent(QShowEvent *event)
{
    // A button that is default, or becomes it when focused, would take Enter from the fields.
    for (QPushButton *knopf : findChildren<QPushButton *>()) {
        knopf->setAutoDefault(false);
        knopf->setDefault(false);
    }
    // A place is kept only where the whole dialog shows on one screen's free
    // area: a screen that has shrunk or gone since would hide it, and the
    // main window waits for it. Elsewhere it is centred again, as at first.
    if (!event->spontaneous() && testAttribute(Qt::WA_Moved) && !ganzSichtbar(frameGeometry()))
        setAttribute(Qt::WA_Moved, false);
    QDialog::showEvent(event);
    // QDialog centres on its parent at every showing unless the position counts
    // as chosen; being dragged by the user does not count. After the first
    // showing it does, so the dialog comes back where it was last.
    setAttribute(Qt::WA_Moved);
}

void TDialog::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter comes with KeypadModifier and is Enter all the same.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto *knopf = qobject_cast<QPushButton *>(focusWidget()); knopf && knopf->isEnabled())
            knopf->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_gruppe(new QButtonGroup(this))
{
    connect(m_gruppe, &QButtonGroup::idClicked, this, &TRadioGroup::Click);
}

void TRadioGroup::setItems(const QStringList &items)
{
    qDeleteAll(m_knoepfe);
    m_knoepfe.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *knopf = new QRadioButton(items[i], this);
        m_gruppe->addButton(knopf, i);
        m_knoepfe << knopf;
        knopf->show();
    }
    anordnen();
}

void TRadioGroup::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    anordnen();
}

int TRadioGroup::ItemIndex() const
{
    return m_gruppe->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    index = std::clamp(index, -1, int(m_knoepfe.size()) - 1);
    if (index < 0) {
        // An exclusive group cannot uncheck its last button by itself.
        m_gruppe->setExclusive(false);
        for (QRadioButton *knopf : std::as_const(m_knoepfe))
            knopf->setChecked(false);
        m_gruppe->setExclusive(true);
        return;
    }
    m_knoepfe[index]->setChecked(true);
}

QRadioButton *TRadioGroup::Button(int index) const
{
    return m_knoepfe.value(index);
}

void TRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    anordnen();
}

void TRadioGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        anordnen();
}

void TRadioGroup::anordnen()
{
    if (m_knoepfe.isEmpty())
        return;
    // Equal columns and rows below the caption, filled column by column.
    const int proSpalte = (int(m_knoepfe.size()) + m_columns - 1) / m_columns;
    const int schrift = fontMetrics().height();
    const int breite = (width() - 10) / m_columns;
    const int rest = height() - schrift - 5;
    const int hoehe = std::max(1, rest / proSpalte);
    const int oben = schrift + 1 + (rest % proSpalte) / 2;
    for (int i = 0; i < m_knoepfe.size(); ++i)
        m_knoepfe[i]->setGeometry((i / proSpalte) * breite + 8, (i % proSpalte) * hoehe + oben, breite,
                                  hoehe);
}

QChar tastenZeichen(const QKeyEvent &taste)
{
    switch (taste.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keypad's Enter too, whatever text it comes with.
        return QLatin1Char('\r');
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    const QString text = taste.text();
    if (text.isEmpty())
        return {};
    const QChar zeichen = text.front();
    // Of the control characters only Escape and Backspace are keys of their
    // own; the others come from keys that are none (Clear, Linefeed), unless
    // Ctrl makes them of a letter.
    const bool eigeneTaste = zeichen == QLatin1Char('\x1b') || zeichen == QLatin1Char('\b');
    if (zeichen.category() == QChar::Other_Control && !eigeneTaste &&
        !(taste.modifiers() & Qt::ControlModifier))
        return {};
    return zeichen;
}

void pixelHoehen(std::initializer_list<std::pair<QWidget *, int>> hoehen)
{
    // Layouts give fonts by pixel height; a form description can only hold points.
    for (const auto &[widget, pixel] : hoehen) {
        QFont schrift = widget->font();
        schrift.setPixelSize(pixel);
        widget->setFont(schrift);
    }
}

void schriftenEinrichten()
{
    // The classic dialog font; Liberation Sans has its metrics ("Arial" finds it through fontconfig).
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

qreal bildStufe(qreal pixelVerhaeltnis)
{
    return pixelVerhaeltnis > 1.0 ? 2.0 : 1.0;
}

namespace {

/** One stored rendering of a picture: 1, 2 or 4 times its size. */
QPixmap gespeichertesBild(const QString &name, int stufe)
{
    // Raw pixels (see resources/bildwandler.cpp): reading any image file makes
    // Qt look through all its image plug-ins first, which took longer than the pictures.
    const QByteArray daten =
        QResource(QStringLiteral(":/bilder/%1%2.rgba")
                      .arg(name, stufe > 1 ? QStringLiteral("@%1x").arg(stufe) : QString()))
            .uncompressedData();
    if (daten.size() < 8)
        return {};
    const quint32 breite = qFromLittleEndian<quint32>(daten.constData());
    const quint32 hoehe = qFromLittleEndian<quint32>(daten.constData() + 4);
    if (breite > 4096 || hoehe > 4096 || daten.size() != 8 + qsizetype(breite) * hoehe * 4)
        return {};
    const QImage roh(reinterpret_cast<const uchar *>(daten.constData()) + 8, int(breite), int(hoehe),
                     int(breite) * 4, QImage::Format_RGBA8888);
    // The conversion copies the pixels out of the buffer, which goes at the end of this block.
    return QPixmap::fromImage(roh.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace

QPixmap programmBild(const QString &name, qreal pixelVerhaeltnis)
{
    QPixmap bild = gespeichertesBild(name, bildStufe(pixelVerhaeltnis) > 1.0 ? 2 : 1);
    bild.setDevicePixelRatio(bildStufe(pixelVerhaeltnis));
    return bild;
}

QPixmap programmBild(const QString &name, qreal pixelVerhaeltnis, qreal massstab)
{
    if (massstab == 1.0)
        return programmBild(name, pixelVerhaeltnis);
    const QPixmap eins = gespeichertesBild(name, 1);
    if (eins.isNull())
        return eins;
    // Scaled down from the smallest rendering at least as large, so that no
    // pixel is made up; beyond four times, up from the largest.
    const qreal pixel = pixelVerhaeltnis * massstab;
    const int stufe = pixel <= 1.0 ? 1 : pixel <= 2.0 ? 2 : 4;
    const QSize ziel(std::max(1, qRound(eins.width() * pixel)), std::max(1, qRound(eins.height() * pixel)));
    QPixmap bild =
        gespeichertesBild(name, stufe).scaled(ziel, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    bild.setDevicePixelRatio(pixelVerhaeltnis);
    return bild;
}

QPixmap grauesBild(const QPixmap &bild)
{
    if (bild.isNull())
        return bild;
    QImage bildDaten = bild.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < bildDaten.height(); ++y) {
        auto *zeile = reinterpret_cast<QRgb *>(bildDaten.scanLine(y));
        for (int x = 0; x < bildDaten.width(); ++x) {
            const int grau = 96 + qGray(zeile[x]) / 2;
            zeile[x] = qRgba(grau, grau, grau, qAlpha(zeile[x]));
        }
    }
    QPixmap grau = QPixmap::fromImage(bildDaten);
    grau.setDevicePixelRatio(bild.devicePixelRatio());
    return grau;
}

} // namespace platform
