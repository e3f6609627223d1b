// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/hinweis.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace netz {

namespace {

constexpr QRgb kDunkel = 0xFF000000;
constexpr QRgb kHell = 0xFFFFFFFF;

/**
 * The QR code itself. Drawn at paint time from the widget's size and the
 * screen's pixel ratio, so that a module is a whole number of the screen's
 * pixels wherever the window goes.
 */
class QrFlaeche : public QWidget
{
public:
    QrFlaeche(const QImage &qr, QWidget *parent) : QWidget(parent), m_qr(qr) {}

    /** The side of one module in device pixels at the current size; 0 when the code does not fit. */
    int modul() const
    {
        if (m_qr.isNull())
            return 0;
        return int(std::floor(std::min(width(), height()) * devicePixelRatioF() / m_qr.width()));
    }

    /**
     * Where the code stands, quiet zone included, in logical coordinates:
     * in the middle, its corner on a whole pixel of the window's, so that at
     * a ratio such as 1.5 no module straddles two of them.
     */
    QRectF rahmen() const
    {
        const qreal verhaeltnis = devicePixelRatioF();
        const qreal seite = qreal(modul()) * m_qr.width() / verhaeltnis;
        const QPointF ursprung = mapTo(window(), QPointF(0, 0));
        const auto ausrichten = [verhaeltnis](qreal logisch, qreal versatz) {
            return std::floor((logisch + versatz) * verhaeltnis) / verhaeltnis - versatz;
        };
        return {ausrichten((width() - seite) / 2, ursprung.x()),
                ausrichten((height() - seite) / 2, ursprung.y()), seite, seite};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (modul() == 0)
            return;
        // One image pixel per module, enlarged without smoothing: each module
        // a sharp square, as a camera needs it.
        QPainter maler(this);
        maler.setRenderHint(QPainter::SmoothPixmapTransform, false);
        maler.drawImage(rahmen(), m_qr);
    }

private:
    QImage m_qr;
};

} // namespace

QStringList Hinweis::qrZeilen(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Level M survives a smudged or partly covered screen; an address stays small at it.
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!code)
        return {};
    QStringList zeilen;
    for (int y = 0; y < code->width; ++y) {
        QString zeile(code->width, QLatin1Char('0'));
        for (int x = 0; x < code->width; ++x)
            // Bit 0 of each byte is the module's colour; the others say what it belongs to.
            if (code->data[y * code->width + x] & 1)
                zeile[x] = QLatin1Char('1');
        zeilen << zeile;
    }
    return zeilen;
}

QImage Hinweis::qrBild(const QString &text)
{
    const QStringList zeilen = qrZeilen(text);
    if (zeilen.isEmpty())
        return {};
    const int seite = int(zeilen.size()) + 2 * kRuhezone;
    QImage bild(seite, seite, QImage::Format_RGB32);
    bild.fill(kHell);
    for (int y = 0; y < zeilen.size(); ++y)
        for (int x = 0; x < zeilen[y].size(); ++x)
            if (zeilen[y][x] == QLatin1Char('1'))
                bild.setPixel(x + kRuhezone, y + kRuhezone, kDunkel);
    return bild;
}

Hinweis::Hinweis(const QStringList &adressen, QWidget *flaeche)
    : QWidget(flaeche), m_qr(adressen.isEmpty() ? QImage() : qrBild(adressen.constFirst()))
{
    setObjectName(QStringLiteral("Netzhinweis"));
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);

    const QStringList gezeigt = adressen.mid(0, kAdressen);
    m_qrFlaeche = new QrFlaeche(m_qr, this);
    m_qrFlaeche->setObjectName(QStringLiteral("NetzhinweisQr"));
    if (!gezeigt.isEmpty())
        m_qrFlaeche->setAccessibleName(
            QStringLiteral("QR-Code der Netzansicht: %1").arg(gezeigt.constFirst()));
    m_beschriftung = new QLabel(this);
    m_beschriftung->setObjectName(QStringLiteral("NetzhinweisText"));
    m_beschriftung->setTextFormat(Qt::PlainText);
    m_beschriftung->setText((QStringList{QStringLiteral("Netzansicht:")} + gezeigt).join(QLatin1Char('\n')));
    m_beschriftung->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Dark whatever the parent's text colour: a line edit's children take
    // its foreground role, the display's colour.
    m_beschriftung->setForegroundRole(QPalette::WindowText);
    QPalette farben = m_beschriftung->palette();
    farben.setColor(QPalette::WindowText, QColor::fromRgb(kDunkel));
    m_beschriftung->setPalette(farben);
    m_zuschauer = new QLabel(this);
    m_zuschauer->setObjectName(QStringLiteral("NetzhinweisZuschauer"));
    m_zuschauer->setTextFormat(Qt::PlainText);
    m_zuschauer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_zuschauer->setForegroundRole(QPalette::WindowText);
    m_zuschauer->setPalette(farben);
    m_zuschauer->hide();

    flaeche->installEventFilter(this);
    anordnen();
}

bool Hinweis::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == parent() && event->type() == QEvent::Resize)
        anordnen();
    return QWidget::eventFilter(objekt, event);
}

QString Hinweis::zuschauerText(int anzahl)
{
    if (anzahl <= 0)
        return {};
    return anzahl == 1 ? QStringLiteral("1 Bildschirm verbunden")
                       : QStringLiteral("%1 Bildschirme verbunden").arg(anzahl);
}

void Hinweis::zuschauerZeigen(int anzahl)
{
    m_anzahl = anzahl;
    // Nothing of the window changes during a run: the panel is hidden then.
    if (isHidden())
        return;
    const QString text = zuschauerText(anzahl);
    if (text == m_zuschauer->text())
        return;
    m_zuschauer->setText(text);
    m_zuschauer->setVisible(!text.isEmpty());
    anordnen();
}

void Hinweis::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    zuschauerZeigen(m_anzahl);
}

void Hinweis::paintEvent(QPaintEvent *)
{
    QPainter maler(this);
    maler.fillRect(rect(), QColor::fromRgb(kHell));
}

QRectF Hinweis::qrRahmen() const
{
    if (modulPixel() == 0)
        return {};
    return static_cast<QrFlaeche *>(m_qrFlaeche)->rahmen().translated(m_qrFlaeche->pos());
}

int Hinweis::modulPixel() const
{
    return m_qrFlaeche->isHidden() ? 0 : static_cast<QrFlaeche *>(m_qrFlaeche)->modul();
}

void Hinweis::anordnen()
{
    const QWidget *flaeche = parentWidget();
    const int rand = 2 + flaeche->height() / 30;
    setGeometry(flaeche->rect().adjusted(rand, rand, -rand, -rand));
    const int breite = width();
    const int hoehe = height();
    const int abstand = std::max(2, hoehe / 20);

    // The code as large as the height allows, but leaving the text at least half the width.
    int links = abstand;
    const int seite = std::max(0, std::min(hoehe - 2 * abstand, breite / 2 - abstand));
    m_qrFlaeche->setGeometry(abstand, (hoehe - seite) / 2, seite, seite);
    const bool mitQr = static_cast<QrFlaeche *>(m_qrFlaeche)->modul() > 0;
    m_qrFlaeche->setVisible(mitQr);
    if (mitQr)
        links += seite + abstand;

    // The largest text that fits beside the code, and no larger than a
    // tenth of the height: an address to read from a step or two away.
    const QRect textFeld(links, abstand, std::max(1, breite - links - abstand),
                         std::max(1, hoehe - 2 * abstand));
    // The display's family, not its size: the label keeps a font of its own.
    QFont schrift(font());
    schrift.setBold(false);
    schrift.setItalic(false);
    schrift.setPixelSize(100);
    const QFontMetrics mass(schrift);
    QStringList zeilen = m_beschriftung->text().split(QLatin1Char('\n'));
    // The number of screens, when there are any, is one more line beneath.
    const bool mitZahl = !m_zuschauer->text().isEmpty();
    if (mitZahl)
        zeilen << m_zuschauer->text();
    int weiteste = 1;
    for (const QString &zeile : std::as_const(zeilen))
        weiteste = std::max(weiteste, mass.horizontalAdvance(zeile));
    const qreal faktor = std::min(qreal(textFeld.width()) / weiteste,
                                  qreal(textFeld.height()) / (mass.lineSpacing() * zeilen.size()));
    schrift.setPixelSize(std::clamp(int(100 * faktor * 0.95), 1, std::max(1, hoehe / 10)));
    m_beschriftung->setFont(schrift);
    if (!mitZahl) {
        m_beschriftung->setGeometry(textFeld);
        return;
    }
    // The addresses' block in the middle as before, the number right beneath it.
    const int zeile = QFontMetrics(schrift).lineSpacing();
    const int block = zeile * int(zeilen.size());
    const int oben = textFeld.top() + std::max(0, (textFeld.height() - block) / 2);
    m_beschriftung->setGeometry(textFeld.left(), oben, textFeld.width(), block - zeile);
    m_zuschauer->setFont(schrift);
    m_zuschauer->setGeometry(textFeld.left(), oben + block - zeile, textFeld.width(), zeile);
}

} // namespace netz
