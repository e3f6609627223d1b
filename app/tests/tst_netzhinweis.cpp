// SPDX-License-Identifier: GPL-3.0-or-later
//
// The network view's address over the main window's empty display, with a
// real view listening on loopback. Read from the window's backing store, as
// the screen shows it: there before a run; gone from the first change of a
// run through every step to "Halt", although the display paints only the
// glyphs that change; there again once the reset timer empties the display.
// In the projector view it follows the display's size. Without the view the
// window holds no hint and shows the same texts. A view that could not start
// leaves, in the same place and the same way, the sentence why.

#include "app/start.h"
#include "netz/ansicht.h"
#include "netz/hinweis.h"
#include "platform/farben.h"
#include "platform/lauf.h"
#include "platform/testhilfe/aufzeichner.h"
#include "settings/einstelldatei.h"
#include "settings/einstelldaten.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace platform;

namespace {

/** The window as the screen shows it now, in the window's logical pixels. */
QImage bildschirm(TmainForm &form)
{
    QImage bild = form.screen()->grabWindow(form.winId()).toImage();
    return bild.scaled(form.size());
}

/** How many pixels of the display's inside are pure white, the hint's panel, as the screen shows them. */
int hellePixel(TmainForm &form)
{
    const QImage bild = bildschirm(form);
    const QRect innen = form.Edit1->geometry().adjusted(3, 3, -3, -3);
    int hell = 0;
    for (int y = innen.top(); y <= innen.bottom(); ++y)
        for (int x = innen.left(); x <= innen.right(); ++x)
            hell += (bild.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    return hell;
}

/** Whether the screen shows the hint exactly as it paints itself, where it stands. */
bool hinweisAufDemSchirm(TmainForm &form, netz::Hinweis &hinweis)
{
    const QRect ort(hinweis.mapTo(&form, QPoint(0, 0)), hinweis.size());
    return bildschirm(form).copy(ort) == hinweis.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

/** Every text and accessible name the window shows, control by control, outside the hint. */
QStringList texte(const QWidget &fenster)
{
    QStringList alle{fenster.windowTitle()};
    for (const QWidget *w : fenster.findChildren<QWidget *>()) {
        if (qobject_cast<const netz::Hinweis *>(w) || qobject_cast<const netz::Hinweis *>(w->parentWidget()))
            continue;
        QString text;
        if (const auto *knopf = qobject_cast<const QAbstractButton *>(w))
            text = knopf->text();
        else if (const auto *feld = qobject_cast<const QLineEdit *>(w))
            text = feld->text();
        else if (const auto *beschriftung = qobject_cast<const QLabel *>(w))
            text = beschriftung->text();
        alle << QStringLiteral("%1 [%2] [%3] %4")
                    .arg(w->objectName(), text, w->accessibleName())
                    .arg(w->isVisible());
    }
    return alle;
}

} // namespace

class TstNetzhinweis : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nurOhneLauf_data();
    void nurOhneLauf();
    void ohneNetzansichtUnveraendert();
    void zuschauerZahl();
    void fehlerStattAdresse_data();
    void fehlerStattAdresse();

private:
    QTemporaryDir m_ordner;
    std::unique_ptr<Fenster> m_fenster;
};

void TstNetzhinweis::init()
{
    // Started as the program starts, in a folder without a settings file.
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_ordner.path()));
    Einstellungen = TEinstellDaten();
    EinstellPfad.clear();
    m_fenster = hochfahren();
    QVERIFY(QDir::setCurrent(vorher));
    QVERIFY(m_fenster);
}

void TstNetzhinweis::cleanup()
{
    m_fenster.reset();
}

void TstNetzhinweis::nurOhneLauf_data()
{
    QTest::addColumn<bool>("projektor");
    QTest::newRow("window") << false;
    QTest::newRow("projector view") << true;
}

void TstNetzhinweis::nurOhneLauf()
{
    QFETCH(bool, projektor);
    TmainForm &form = *mainForm;
    netz::Ort ort;
    ort.adresse = QStringLiteral("127.0.0.1");
    netz::NetzAnsicht ansicht(ort);
    QString fehler;
    QVERIFY2(ansicht.starten(&fehler), qPrintable(fehler));
    netzAnsichtAnbinden(form, ansicht);
    auto *hinweis =
        qobject_cast<netz::Hinweis *>(netzHinweisAnbinden(form, netz::eigenesModul(), ansicht.adressen()));
    QVERIFY(hinweis);
    QCOMPARE(hinweis->parentWidget(), form.Edit1);
    QCOMPARE(hinweis->beschriftung()->text(),
             QStringLiteral("Netzansicht:\nhttp://127.0.0.1:%1/").arg(ansicht.port()));
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (projektor) {
        QTest::keyClick(form.windowHandle(), Qt::Key_F11);
        QVERIFY(form.projektor()->aktiv());
        QVERIFY(form.projektor()->massstab() > 1.0);
    }
    // Over the display, as large as it less a margin, in either view.
    QVERIFY(form.Edit1->rect().contains(hinweis->geometry()));
    QVERIFY(hinweis->width() > form.Edit1->width() * 9 / 10);
    QVERIFY(hinweis->height() > form.Edit1->height() * 8 / 10);
    QVERIFY(hinweis->isVisible());
    QTRY_VERIFY(hinweisAufDemSchirm(form, *hinweis));

    // What the screen shows at each change of the run and at each pause.
    Einstellungen.VorbSekunden = 2;
    Einstellungen.VorbSignalAb = 1;
    Einstellungen.ArbeitSekunden = 3;
    Einstellungen.ArbeitSignalAb = 1;
    form.Timer1->setInterval(30);
    QStringList gesehen;
    const auto festhalten = [&](const char *wann) {
        gesehen << QStringLiteral("%1 [%2] %3 %4")
                       .arg(QLatin1String(wann), form.Edit1->text())
                       .arg(hinweis->isVisible() ? "hint" : "-")
                       .arg(hellePixel(form));
    };
    Aufzeichner aufzeichner;
    aufzeichner.beiPause = [&](DWORD) { festhalten("pause"); };
    // After the hint's own connection: what the screen shows once the change is out.
    const QMetaObject::Connection gezeigt = connect(
        &form, &TmainForm::gezeigt, this, [&] { festhalten(platform::imLauf() ? "change" : "after"); });
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    const QString zaehler = form.Edit1->text();
    QCOMPARE(gesehen,
             QStringList({"change [] - 0", "change [0:02] - 0", "pause [0:02] - 0", "change [0:01] - 0",
                          "pause [0:01] - 0", "change [Los] - 0", "pause [Los] - 0", "change [Los] - 0",
                          "change [0:02] - 0", "pause [0:02] - 0", "change [0:01] - 0", "change [0:01] - 0",
                          "pause [0:01] - 0", "change [Halt] - 0", "after [Halt] - 0"}));
    QCOMPARE(aufzeichner.pausen(), 5);
    QCoreApplication::processEvents();
    QCOMPARE(hellePixel(form), 0);

    // The reset timer empties the display: the hint is back, on the screen too.
    gesehen.clear();
    QTRY_VERIFY(hinweis->isVisible());
    QCOMPARE(gesehen, QStringList({"after [] hint 0"}));
    QTRY_VERIFY(hinweisAufDemSchirm(form, *hinweis));
    disconnect(gezeigt);
    if (projektor) {
        QTest::keyClick(form.windowHandle(), Qt::Key_F11);
        QVERIFY(!form.projektor()->aktiv());
        QVERIFY(form.Edit1->rect().contains(hinweis->geometry()));
        QVERIFY(hinweis->width() > form.Edit1->width() * 9 / 10);
        QTRY_VERIFY(hinweisAufDemSchirm(form, *hinweis));
    }
}

void TstNetzhinweis::ohneNetzansichtUnveraendert()
{
    TmainForm &form = *mainForm;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.findChildren<netz::Hinweis *>().isEmpty());
    QCOMPARE(hellePixel(form), 0);
    const QStringList ohne = texte(form);

    // The same window with the view: nothing of the window's own changes.
    netz::Ort ort;
    ort.adresse = QStringLiteral("127.0.0.1");
    netz::NetzAnsicht ansicht(ort);
    QString fehler;
    QVERIFY2(ansicht.starten(&fehler), qPrintable(fehler));
    netzAnsichtAnbinden(form, ansicht);
    auto *hinweis =
        qobject_cast<netz::Hinweis *>(netzHinweisAnbinden(form, netz::eigenesModul(), ansicht.adressen()));
    QVERIFY(hinweis);
    QVERIFY(hinweis->isVisible());
    QTRY_VERIFY(hinweisAufDemSchirm(form, *hinweis));
    QVERIFY(hellePixel(form) > 0);
    QCOMPARE(texte(form), ohne);
}

void TstNetzhinweis::zuschauerZahl()
{
    // Real pages on loopback come and go: the panel says how many screens watch.
    TmainForm &form = *mainForm;
    netz::Ort ort;
    ort.adresse = QStringLiteral("127.0.0.1");
    netz::NetzAnsicht ansicht(ort);
    QString fehler;
    QVERIFY2(ansicht.starten(&fehler), qPrintable(fehler));
    netzAnsichtAnbinden(form, ansicht);
    auto *hinweis = qobject_cast<netz::Hinweis *>(netzHinweisAnbinden(form, netz::eigenesModul(), ansicht));
    QVERIFY(hinweis);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(hinweis->isVisible());
    const QString adressen = hinweis->beschriftung()->text();
    const int schriftOhne = hinweis->beschriftung()->font().pixelSize();
    QVERIFY(!hinweis->zuschauer()->isVisible());
    QVERIFY(hinweis->zuschauer()->text().isEmpty());

    std::vector<std::unique_ptr<QWebSocket>> seiten;
    const auto oeffnen = [&](int anzahl) {
        for (int i = 0; i < anzahl; ++i) {
            seiten.push_back(std::make_unique<QWebSocket>());
            seiten.back()->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/strom").arg(ansicht.port())));
        }
    };
    oeffnen(3);
    QTRY_COMPARE(hinweis->zuschauer()->text(), QStringLiteral("3 Bildschirme verbunden"));
    QVERIFY(hinweis->zuschauer()->isVisible());
    // Beneath the addresses, which stay as they were, in the same size as they now have.
    QCOMPARE(hinweis->beschriftung()->text(), adressen);
    QVERIFY(hinweis->rect().contains(hinweis->zuschauer()->geometry()));
    QVERIFY(!hinweis->zuschauer()->geometry().intersects(hinweis->beschriftung()->geometry()));
    QVERIFY(hinweis->zuschauer()->geometry().top() >= hinweis->beschriftung()->geometry().bottom());
    QVERIFY(!hinweis->zuschauer()->geometry().intersects(hinweis->qrRahmen().toAlignedRect()));
    QCOMPARE(hinweis->zuschauer()->font(), hinweis->beschriftung()->font());
    QVERIFY(hinweis->beschriftung()->font().pixelSize() <= schriftOhne);
    QVERIFY(QFontMetrics(hinweis->zuschauer()->font()).horizontalAdvance(hinweis->zuschauer()->text()) <=
            hinweis->zuschauer()->width());
    QTRY_VERIFY(hinweisAufDemSchirm(form, *hinweis));

    seiten.resize(1);
    QTRY_COMPARE(hinweis->zuschauer()->text(), QStringLiteral("1 Bildschirm verbunden"));
    seiten.clear();
    QTRY_VERIFY(!hinweis->zuschauer()->isVisible());
    QVERIFY(hinweis->zuschauer()->text().isEmpty());
    // As it was without anyone watching.
    QCOMPARE(hinweis->beschriftung()->font().pixelSize(), schriftOhne);

    // Hidden (as during a run) it changes nothing, and says the number once shown again.
    hinweis->hide();
    QSet<QWebSocket *> gehoert;
    oeffnen(2);
    for (const auto &seite : seiten)
        connect(seite.get(), &QWebSocket::textMessageReceived, this,
                [&gehoert, seite = seite.get()] { gehoert.insert(seite); });
    const auto zuSehen = [&] { return hinweis->zuschauer()->text(); };
    // The view counts a page before it sends it the state: once each has heard
    // it, the number is on its way to the window, and there after one more turn.
    QTRY_COMPARE(gehoert.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(zuSehen(), QString());
    hinweis->show();
    QTRY_COMPARE(zuSehen(), QStringLiteral("2 Bildschirme verbunden"));
}

void TstNetzhinweis::fehlerStattAdresse_data()
{
    QTest::addColumn<QString>("fehler");
    QTest::addColumn<bool>("projektor");
    QTest::newRow("port taken") << QStringLiteral("Port 4711 ist schon belegt.") << false;
    const QString modul =
        QStringLiteral("Ihr Modul /usr/lib/x86_64-linux-gnu/stoppfink/netzansicht.so fehlt; "
                       "ist Stoppfink vollständig installiert?");
    QTest::newRow("module missing, a long path") << modul << false;
    QTest::newRow("module missing, projector view") << modul << true;
}

void TstNetzhinweis::fehlerStattAdresse()
{
    // A view that could not start: where the address would stand, the
    // window keeps saying so, as the address would be shown.
    QFETCH(QString, fehler);
    QFETCH(bool, projektor);
    TmainForm &form = *mainForm;
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (projektor) {
        QTest::keyClick(form.windowHandle(), Qt::Key_F11);
        QVERIFY(form.projektor()->aktiv());
    }
    const QStringList ohne = texte(form);
    auto *tafel = qobject_cast<QLabel *>(netzFehlerAnbinden(form, fehler));
    QVERIFY(tafel);
    QCOMPARE(tafel->parentWidget(), form.Edit1);
    QCOMPARE(tafel->textFormat(), Qt::PlainText);
    QCOMPARE(tafel->text(), QStringLiteral("Die Netzansicht konnte nicht gestartet werden:\n%1").arg(fehler));
    QVERIFY(tafel->isVisible());
    QVERIFY(form.Edit1->rect().contains(tafel->geometry()));
    QVERIFY(tafel->width() > form.Edit1->width() * 9 / 10);
    // The whole sentence fits, wrapped, in a size to read.
    const QRect noetig = QFontMetrics(tafel->font())
                             .boundingRect(QRect(0, 0, tafel->contentsRect().width(), 1 << 20),
                                           Qt::TextWordWrap, tafel->text());
    QVERIFY2(noetig.height() <= tafel->contentsRect().height(),
             qPrintable(QStringLiteral("%1 > %2").arg(noetig.height()).arg(tafel->contentsRect().height())));
    QVERIFY(tafel->font().pixelSize() >= 6);
    QVERIFY(tafel->font().pixelSize() <= std::max(1, tafel->height() / 10));
    QTRY_VERIFY(hellePixel(form) > form.Edit1->width() * form.Edit1->height() / 3);
    // Nothing of the window's own changes.
    QCOMPARE(texte(form).filter(QStringLiteral("Netzfehler")).size(), 1);
    QStringList uebrige = texte(form);
    uebrige.removeIf([](const QString &t) { return t.startsWith(QLatin1String("Netzfehler ")); });
    QCOMPARE(uebrige, ohne);

    // Gone through a run, from its first change on; back once the display is emptied.
    Einstellungen.VorbSekunden = 1;
    Einstellungen.ArbeitSekunden = 1;
    form.Timer1->setInterval(30);
    QStringList waehrend;
    Aufzeichner aufzeichner;
    aufzeichner.beiPause = [&](DWORD) { waehrend << QString::number(hellePixel(form)); };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QVERIFY(!waehrend.isEmpty());
    QCOMPARE(waehrend.filter(QRegularExpression(QStringLiteral("^[^0]"))), QStringList());
    QVERIFY(!tafel->isVisible());
    QTRY_VERIFY(tafel->isVisible());
    QTRY_VERIFY(hellePixel(form) > form.Edit1->width() * form.Edit1->height() / 3);
    if (projektor) {
        QTest::keyClick(form.windowHandle(), Qt::Key_F11);
        QVERIFY(!form.projektor()->aktiv());
        QVERIFY(form.Edit1->rect().contains(tafel->geometry()));
        QVERIFY(tafel->width() > form.Edit1->width() * 9 / 10);
    }
}

QTEST_MAIN(TstNetzhinweis)
#include "tst_netzhinweis.moc"
