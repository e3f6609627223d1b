// SPDX-License-Identifier: GPL-3.0-or-later
//
// The hint with the view's address: its QR code, read back pixel by pixel from
// what it paints, is the code libqrencode makes of the first address, each
// module a sharp square with a light quiet zone around; a QR reader, where one
// is installed, reads the address off the picture; the text names the first
// addresses in a size that fits; and it follows its parent's size.

#include "netz/hinweis.h"
#include "netz/tests/qrbezug.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

/**
 * The modules as painted in @p bild, the quiet zone left off, read from
 * @p rahmen at @p modul pixels each. A module whose pixels are not all pure
 * black or all pure white reads as '?'.
 */
QStringList gelesen(const QImage &bild, const QRect &rahmen, int modul, int ruhezone)
{
    const int seite = rahmen.width() / modul;
    QStringList zeilen;
    for (int my = ruhezone; my < seite - ruhezone; ++my) {
        QString zeile;
        for (int mx = ruhezone; mx < seite - ruhezone; ++mx) {
            const QRgb erstes = bild.pixel(rahmen.left() + mx * modul, rahmen.top() + my * modul) & 0xFFFFFF;
            bool gleich = erstes == 0x000000 || erstes == 0xFFFFFF;
            for (int y = 0; y < modul && gleich; ++y)
                for (int x = 0; x < modul && gleich; ++x)
                    gleich = (bild.pixel(rahmen.left() + mx * modul + x, rahmen.top() + my * modul + y) &
                              0xFFFFFF) == erstes;
            zeile += !gleich ? QLatin1Char('?') : erstes == 0 ? QLatin1Char('#') : QLatin1Char('.');
        }
        zeilen << zeile;
    }
    return zeilen;
}

/** Whether every pixel of @p bild in @p flaeche less @p ausser is pure white. */
bool ganzHell(const QImage &bild, const QRect &flaeche, const QRect &ausser)
{
    for (int y = flaeche.top(); y <= flaeche.bottom(); ++y)
        for (int x = flaeche.left(); x <= flaeche.right(); ++x)
            if (!ausser.contains(x, y) && (bild.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

} // namespace

class TstHinweis : public QObject
{
    Q_OBJECT
private slots:
    void qrCode_data();
    void qrCode();
    void textPasst_data();
    void textPasst();
    void folgtDerFlaeche();
    void leserLiestDieAdresse_data();
    void leserLiestDieAdresse();
};

void TstHinweis::qrCode_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QSize>("flaeche");
    // The display of the ordinary window, of the projector view on 1920 x 1080,
    // of the window shrunk to a 640 x 480 screen.
    const QSize gewoehnlich(633, 373), projektor(1338, 788), klein(500, 295);
    QTest::newRow("IPv4, window") << "http://192.168.178.20:4711/" << gewoehnlich;
    QTest::newRow("IPv4, projector") << "http://192.168.178.20:4711/" << projektor;
    QTest::newRow("IPv4, small") << "http://10.0.0.2:4711/" << klein;
    QTest::newRow("IPv6, window") << "http://[2001:db8:85a3::8a2e:370:7334]:4711/" << gewoehnlich;
    QTest::newRow("loopback, small") << "http://127.0.0.1:65535/" << klein;
}

void TstHinweis::qrCode()
{
    QFETCH(QString, adresse);
    QFETCH(QSize, flaeche);

    QWidget eltern;
    eltern.resize(flaeche);
    auto *hinweis = new netz::Hinweis({adresse}, &eltern);
    eltern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&eltern));
    QVERIFY(eltern.rect().contains(hinweis->geometry()));
    // The whole window in device pixels: at a ratio such as 1.5 a module
    // must still be whole pixels of the screen's.
    const QImage bild = eltern.grab().toImage();
    const qreal verhaeltnis = eltern.devicePixelRatioF();
    QCOMPARE(bild.width(), qRound(eltern.width() * verhaeltnis));

    const QStringList soll = qrVonLibqrencode(adresse, QLatin1Char('#'), QLatin1Char('.'));
    QVERIFY(!soll.isEmpty());
    const int modul = hinweis->modulPixel();
    const QRectF logisch = hinweis->qrRahmen().translated(hinweis->pos());
    QVERIFY(QRectF(hinweis->geometry()).contains(logisch));
    const QPointF ecke = logisch.topLeft() * verhaeltnis;
    QVERIFY2(qFuzzyCompare(ecke.x(), std::round(ecke.x())) && qFuzzyCompare(ecke.y(), std::round(ecke.y())),
             qPrintable(QStringLiteral("%1,%2").arg(ecke.x()).arg(ecke.y())));
    const QRect rahmen(ecke.toPoint(), (logisch.size() * verhaeltnis).toSize());
    QVERIFY2(modul >= 3, qPrintable(QString::number(modul)));
    QCOMPARE(rahmen.width(), (soll.size() + 2 * netz::Hinweis::kRuhezone) * modul);
    QCOMPARE(rahmen.height(), rahmen.width());
    // Large: most of the height, or of the half of the width it may have.
    QVERIFY(logisch.width() >= std::min(hinweis->height(), hinweis->width() / 2) * 0.7);

    QCOMPARE(gelesen(bild, rahmen, modul, netz::Hinweis::kRuhezone), soll);
    // The quiet zone and a margin around it are light, and the text keeps off it.
    const QRect rundum = rahmen.adjusted(-2, -2, 2, 2);
    const QRect code = rahmen.adjusted(netz::Hinweis::kRuhezone * modul, netz::Hinweis::kRuhezone * modul,
                                       -netz::Hinweis::kRuhezone * modul, -netz::Hinweis::kRuhezone * modul);
    QVERIFY(ganzHell(bild, rundum, code));
    QVERIFY(!hinweis->beschriftung()
                 ->geometry()
                 .translated(hinweis->pos())
                 .intersects(logisch.adjusted(-1, -1, 1, 1).toAlignedRect()));
    QCOMPARE(netz::Hinweis::qrBild(adresse).width(), soll.size() + 2 * netz::Hinweis::kRuhezone);
}

void TstHinweis::textPasst_data()
{
    QTest::addColumn<QStringList>("adressen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("flaeche");
    QTest::addColumn<int>("mindestens"); // pixels of the font
    QTest::newRow("one") << QStringList{"http://127.0.0.1:4711/"} << "Netzansicht:\nhttp://127.0.0.1:4711/"
                         << QSize(633, 373) << 20;
    QTest::newRow("three of four")
        << QStringList{"http://192.168.1.20:4711/", "http://[fd00::1]:4711/", "http://10.8.0.1:4711/",
                       "http://172.17.0.1:4711/"}
        << "Netzansicht:\nhttp://192.168.1.20:4711/\nhttp://[fd00::1]:4711/\nhttp://10.8.0.1:4711/"
        << QSize(633, 373) << 14;
    QTest::newRow("long IPv6, projector")
        << QStringList{"http://[2001:db8:85a3:1234:5678:8a2e:370:7334]:4711/"}
        << "Netzansicht:\nhttp://[2001:db8:85a3:1234:5678:8a2e:370:7334]:4711/" << QSize(1338, 788) << 16;
}

void TstHinweis::textPasst()
{
    QFETCH(QStringList, adressen);
    QFETCH(QString, text);
    QFETCH(QSize, flaeche);
    QFETCH(int, mindestens);

    // A display as the window has it: its digits' font and colour must not reach the label.
    QLineEdit eltern;
    QFont ziffern(QStringLiteral("Arial"));
    ziffern.setPixelSize(327);
    eltern.setFont(ziffern);
    QPalette farben = eltern.palette();
    farben.setColor(QPalette::Text, Qt::blue);
    farben.setColor(QPalette::Base, Qt::lightGray);
    eltern.setPalette(farben);
    eltern.resize(flaeche);
    auto *hinweis = new netz::Hinweis(adressen, &eltern);
    eltern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&eltern));

    QLabel *beschriftung = hinweis->beschriftung();
    QCOMPARE(beschriftung->text(), text);
    QVERIFY(beschriftung->isVisible());
    QVERIFY(hinweis->rect().contains(beschriftung->geometry()));
    const int pixel = beschriftung->font().pixelSize();
    QVERIFY2(pixel >= mindestens && pixel <= hinweis->height() / 10, qPrintable(QString::number(pixel)));
    const QFontMetrics mass(beschriftung->font());
    const QStringList zeilen = text.split(QLatin1Char('\n'));
    for (const QString &zeile : zeilen)
        QVERIFY2(mass.horizontalAdvance(zeile) <= beschriftung->width(), qPrintable(zeile));
    QVERIFY(mass.lineSpacing() * zeilen.size() <= beschriftung->height());
    // Dark on light: nothing but black, white and the grey between them.
    const QImage bild = beschriftung->grab().toImage();
    int dunkel = 0;
    for (int y = 0; y < bild.height(); ++y) {
        for (int x = 0; x < bild.width(); ++x) {
            const QRgb punkt = bild.pixel(x, y);
            QVERIFY2(qRed(punkt) == qGreen(punkt) && qGreen(punkt) == qBlue(punkt),
                     qPrintable(QString::number(punkt, 16)));
            dunkel += qRed(punkt) < 64;
        }
    }
    QVERIFY(dunkel > 100);

    // Assistive technology reads the addresses, and the code as what it holds.
    QAccessibleInterface *zugang = QAccessible::queryAccessibleInterface(beschriftung);
    QVERIFY(zugang);
    QCOMPARE(zugang->text(QAccessible::Name), text);
    const auto *qr = hinweis->findChild<QWidget *>(QStringLiteral("NetzhinweisQr"));
    QVERIFY(qr);
    QCOMPARE(qr->accessibleName(), QStringLiteral("QR-Code der Netzansicht: %1").arg(adressen.constFirst()));
}

void TstHinweis::folgtDerFlaeche()
{
    QWidget eltern;
    eltern.resize(633, 373);
    auto *hinweis = new netz::Hinweis({QStringLiteral("http://192.168.178.20:4711/")}, &eltern);
    eltern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&eltern));
    const QRect vorher = hinweis->geometry();
    const int modulVorher = hinweis->modulPixel();
    const int schriftVorher = hinweis->beschriftung()->font().pixelSize();

    // As the projector view scales the display on a 1920 x 1080 screen.
    eltern.resize(1338, 788);
    QVERIFY(hinweis->geometry().width() > 2 * vorher.width() - 20);
    QVERIFY(eltern.rect().contains(hinweis->geometry()));
    QVERIFY(hinweis->modulPixel() >= 2 * modulVorher);
    QVERIFY(hinweis->beschriftung()->font().pixelSize() > schriftVorher * 3 / 2);
    QVERIFY(QRectF(hinweis->rect()).contains(hinweis->qrRahmen()));

    eltern.resize(633, 373);
    QCOMPARE(hinweis->geometry(), vorher);
    QCOMPARE(hinweis->modulPixel(), modulVorher);
    QCOMPARE(hinweis->beschriftung()->font().pixelSize(), schriftVorher);
}

void TstHinweis::leserLiestDieAdresse_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QSize>("flaeche");
    QTest::newRow("IPv4, window") << "http://192.168.178.20:4711/" << QSize(633, 373);
    QTest::newRow("IPv6, small") << "http://[2001:db8:85a3::8a2e:370:7334]:4711/" << QSize(500, 295);
    QTest::newRow("any port, projector") << "http://10.1.2.3:38017/" << QSize(1338, 788);
}

void TstHinweis::leserLiestDieAdresse()
{
    QFETCH(QString, adresse);
    QFETCH(QSize, flaeche);
    const QString leser = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (leser.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");

    QWidget eltern;
    eltern.resize(flaeche);
    auto *hinweis = new netz::Hinweis({adresse}, &eltern);
    eltern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&eltern));
    // The whole hint, text beside the code, as a camera would see it.
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("hinweis.png"));
    QVERIFY(hinweis->grab().save(datei));

    QProcess zbar;
    zbar.start(leser, {QStringLiteral("--raw"), QStringLiteral("-q"), datei});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(zbar.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), adresse);
}

QTEST_MAIN(TstHinweis)
#include "tst_hinweis.moc"
