// SPDX-License-Identifier: GPL-3.0-or-later
//
// The run against the real main window. At every pause the recorder captures
// what the screen shows at that moment, read from the window's backing store:
// the display's text and colour, the three lights; plus the sounds since the
// previous pause and the pause itself.

#include "countdown/anzeige.h"
#include "countdown/hauptfenster.h"
#include "countdown/tests/bildschirm.h"
#include "lock/passwort.h"
#include "lock/passwortdatei.h"
#include "platform/testhilfe/aufzeichner.h"
#include "platform/testhilfe/layoutpruefung.h"
#include "platform/testhilfe/modal.h"
#include "settings/EinstellDialog.h"
#include "settings/einstelldaten.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

using namespace platform;

namespace {

struct Werte
{
    quint16 vorb, vorbSignal, arbeit, arbeitSignal, anzeige, ton;
};

QString klangKurz(const QString &aufruf)
{
    if (aufruf == QLatin1String("Beep 0"))
        return QStringLiteral("B");
    if (aufruf.startsWith(QLatin1String("Wav signal")) && aufruf.endsWith(QLatin1String(".wav 1")))
        return QStringLiteral("W") + aufruf.at(10);
    return QStringLiteral("<%1>").arg(aufruf);
}

/** Steps "[0:03] y -y- W1 800": the screen, the sounds since the last pause, the pause. */
struct Lauf
{
    QStringList schritte;
    QString nachHalt;  // right after the click handler returned
    QString nachReset; // once the event loop has painted what was left pending
    bool startImmerAus = true;
    bool wachGehalten = false;
    bool klangVorbereitet = false;
};

Lauf laufen(TmainForm &form)
{
    Lauf lauf;
    Aufzeichner aufzeichner;
    int gemeldet = 0;
    auto klaenge = [&] {
        QStringList neu;
        for (; gemeldet < aufzeichner.aufrufe.size(); ++gemeldet) {
            const QString &aufruf = aufzeichner.aufrufe[gemeldet];
            if (!aufruf.startsWith(QLatin1String("Sleep")) && !aufruf.startsWith(QLatin1String("Wach")))
                neu << klangKurz(aufruf);
        }
        ++gemeldet;
        return neu.isEmpty() ? QStringLiteral("0") : neu.join(QLatin1Char('+'));
    };
    aufzeichner.beiPause = [&](DWORD ms) {
        lauf.startImmerAus =
            lauf.startImmerAus && !form.BitBtn2->isEnabled() && QApplication::focusWidget() == &form;
        lauf.schritte << QStringLiteral("%1 %2 %3").arg(bildschirm(form), klaenge()).arg(ms);
        gemeldet = aufzeichner.aufrufe.size();
    };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    // The screen is kept awake from before the first count until after "Halt", once.
    const QStringList &alle = aufzeichner.aufrufe;
    lauf.wachGehalten = alle.count(QStringLiteral("Wach an")) == 1 &&
                        alle.count(QStringLiteral("Wach aus")) == 1 &&
                        alle.first() == QLatin1String("Wach an") && alle.last() == QLatin1String("Wach aus");
    // The sound server is reached once, before anything else of the run.
    lauf.klangVorbereitet = aufzeichner.klangVorbereitet == QList<qsizetype>{0};
    lauf.nachHalt = bildschirm(form) + QLatin1Char(' ') + klaenge();
    QCoreApplication::processEvents();
    lauf.nachReset = bildschirm(form);
    return lauf;
}

/** Posts a left click on @p ziel to its window: input that waits in the queue while a run lasts. */
void klickEinreihen(QWidget *ziel)
{
    // Each click with a mouse of its own: Qt keeps one current point per device,
    // and events made long before their delivery would share its position.
    static qint64 naechsteMaus = 1000;
    auto *maus =
        new QPointingDevice(QStringLiteral("Testmaus"), naechsteMaus++, QInputDevice::DeviceType::Mouse,
                            QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3,
                            QString(), QPointingDeviceUniqueId(), ziel);
    QWindow *fenster = ziel->window()->windowHandle();
    const QPointF punkt = ziel->mapTo(ziel->window(), ziel->rect().center());
    QCoreApplication::postEvent(fenster,
                                new QMouseEvent(QEvent::MouseButtonPress, punkt, punkt, Qt::LeftButton,
                                                Qt::LeftButton, Qt::NoModifier, maus));
    QCoreApplication::postEvent(fenster, new QMouseEvent(QEvent::MouseButtonRelease, punkt, punkt,
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier, maus));
}

/** Counts how often a widget is shown. */
class ShowZaehler : public QObject
{
public:
    explicit ShowZaehler(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int anzahl = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        anzahl += event->type() == QEvent::Show;
        return false;
    }
};

/** A backend that throws at the n-th call of one kind ("Sleep", "Wav", "Wach"), as a broken service would. */
class Stoerung : public Aufzeichner
{
public:
    Stoerung(QString art, int nach) : m_art(std::move(art)), m_nach(nach) {}

    void Sleep(DWORD ms) override
    {
        Aufzeichner::Sleep(ms);
        stoeren(QStringLiteral("Sleep"));
    }
    void sndPlaySoundA(const QByteArray &name, UINT flags) override
    {
        Aufzeichner::sndPlaySoundA(name, flags);
        stoeren(QStringLiteral("Wav"));
    }
    void wachHalten(bool wach) override
    {
        Aufzeichner::wachHalten(wach);
        if (wach)
            stoeren(QStringLiteral("Wach"));
    }

private:
    void stoeren(const QString &art)
    {
        if (art == m_art && ++m_gezaehlt == m_nach)
            throw std::runtime_error("Dienst ausgefallen");
    }

    QString m_art;
    int m_nach;
    int m_gezaehlt = 0;
};

} // namespace

class TstLauf : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void zahlText_data();
    void zahlText();
    void lauf_data();
    void lauf();
    void anzeigeWieEinTextfeld_data();
    void anzeigeWieEinTextfeld();
    void anzeigeRahmenWieEinTextfeld_data();
    void anzeigeRahmenWieEinTextfeld();
    void anzeigeMaltNurWasSichAendert_data();
    void anzeigeMaltNurWasSichAendert();
    void folgtDemPixelverhaeltnis();
    void layout_data();
    void layout();
    void startzustand();
    void enterAufStartStartetEinenLauf_data();
    void enterAufStartStartetEinenLauf();
    void enterAufKnoepfenFragtNachDemPasswort_data();
    void enterAufKnoepfenFragtNachDemPasswort();
    void enterErreichtDasFormular_data();
    void enterErreichtDasFormular();
    void nurZeichentastenErreichenDasFormular_data();
    void nurZeichentastenErreichenDasFormular();
    void fensterplatz_data();
    void fensterplatz();
    void fensterplatzAufDiesemBildschirm();
    void tastenImLaufZeigenDieWarnung();
    void tickImLaufFolgtDemLauf();
    void resetTimerLeertUndVersteckt();
    void tasteNachDemTickTutNichts();
    void schliessenImLaufFolgtDemLauf_data();
    void schliessenImLaufFolgtDemLauf();
    void einstellungenNurMitPasswort_data();
    void einstellungenNurMitPasswort();
    void zeileOeffnetDieSeite();
    void schliessenNurMitPasswort_data();
    void schliessenNurMitPasswort();
    void wartendeEingabenOhneZweitenDialog_data();
    void wartendeEingabenOhneZweitenDialog();
    void laufEndetAuchNachEinemFehler_data();
    void laufEndetAuchNachEinemFehler();
    void sitzungsAnfrageEntsperrtNichts_data();
    void sitzungsAnfrageEntsperrtNichts();
    void sitzungsendeOhnePasswort_data();
    void sitzungsendeOhnePasswort();
    void ausgebliebenesSitzungsendeEntsperrtNichts();
    void projektoransicht_data();
    void projektoransicht();
    void projektoransichtImLauf();
    void projektorZeigtJedenTextGanz();
    void projektorZeigtDenLaufInEinerGroesse();
    void f11ImLaufWartetAufHalt();
    void f11VorDemStartSchaltetNichtImLauf_data();
    void f11VorDemStartSchaltetNichtImLauf();
    void warnfeldNachDerProjektoransicht_data();
    void warnfeldNachDerProjektoransicht();
    void bildschirmMitDemMeistenFenster_data();
    void bildschirmMitDemMeistenFenster();
    void f11AufDemBildschirmMitDemMeistenFenster_data();
    void f11AufDemBildschirmMitDemMeistenFenster();
    void f11WartetAufDasFenstersystem_data();
    void f11WartetAufDasFenstersystem();

private:
    TmainForm *m_form = nullptr;
    TPasswortForm *m_passwort = nullptr;
    QTemporaryDir m_ordner;
};

/**
 * Settings for the shortest run, 1 s of preparation and @p arbeit s of work
 * (as many pauses as seconds in all), and a recorder for its pauses and
 * sounds, installed for as long as it lives.
 */
Aufzeichner kurzerLauf(std::uint16_t arbeit = 1)
{
    Einstellungen.VorbSekunden = 1;
    Einstellungen.ArbeitSekunden = arbeit;
    return Aufzeichner();
}

/** Types @p passwort into the password dialog when it comes up, and presses Enter. */
void passwortGeben(QObject *bereich, const QString &passwort)
{
    modalBeantworten(bereich, [passwort](QWidget *dialog) {
        auto *form = qobject_cast<TPasswortForm *>(dialog);
        QVERIFY(form);
        QTest::keyClicks(form->Edit1, passwort);
        QTest::keyClick(form->Edit1, Qt::Key_Return);
    });
}

void TstLauf::init()
{
    Einstellungen = TEinstellDaten();
    StandardWerte();
    PasswortDatei = m_ordner.filePath(QStringLiteral("passwort"));
    if (!QFile::exists(PasswortDatei))
        QCOMPARE(passwortSetzen(QStringLiteral("geheim"), PasswortDatei, 1 /* cheap: a test */), QString());
    m_form = new TmainForm;
    m_passwort = new TPasswortForm(m_form);
    PasswortForm = m_passwort;
    m_form->show();
    QApplication::setActiveWindow(m_form);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TstLauf::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_passwort = nullptr;
    QVERIFY(!PasswortForm.vorhanden()); // gone with its parent
}

void TstLauf::zahlText_data()
{
    QTest::addColumn<int>("anzeige");
    QTest::addColumn<int>("zahl");
    QTest::addColumn<QString>("text");
    QTest::newRow("s 0") << 0 << 0 << "     0";
    QTest::newRow("s 9") << 0 << 9 << "     9";
    QTest::newRow("s 10") << 0 << 10 << "   10";
    QTest::newRow("s 99") << 0 << 99 << "   99";
    QTest::newRow("s 100") << 0 << 100 << " 100";
    QTest::newRow("s 1000") << 0 << 1000 << "1000";
    QTest::newRow("s 65535") << 0 << 65535 << "65535";
    QTest::newRow("m 0") << 1 << 0 << "0:00";
    QTest::newRow("m 9") << 1 << 9 << "0:09";
    QTest::newRow("m 59") << 1 << 59 << "0:59";
    QTest::newRow("m 60") << 1 << 60 << "1:00";
    QTest::newRow("m 65") << 1 << 65 << "1:05";
    QTest::newRow("m 600") << 1 << 600 << "10:00";
    QTest::newRow("m 3599") << 1 << 3599 << "59:59";
    QTest::newRow("m 3600") << 1 << 3600 << "60:00";
    QTest::newRow("m 65535") << 1 << 65535 << "1092:15";
    QTest::newRow("plain 5") << 2 << 5 << "5";
    QTest::newRow("plain 65535") << 65535 << 65535 << "65535";
}

void TstLauf::zahlText()
{
    QFETCH(int, anzeige);
    QFETCH(int, zahl);
    QFETCH(QString, text);
    Einstellungen.Anzeige = static_cast<quint16>(anzeige);
    QCOMPARE(ZahlText(static_cast<quint16>(zahl)), text);
}

void TstLauf::lauf_data()
{
    QTest::addColumn<Werte>("werte");
    QTest::addColumn<QStringList>("schritte");
    QTest::addColumn<QString>("nachHalt");

    // The defaults, written out count by count.
    QStringList standard;
    for (int i = 10; i >= 1; --i)
        standard << QStringLiteral("[0:%1] y -y- %2 %3")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(i <= 3 ? "W1" : "0")
                        .arg(i > 4 ? 950 : 800);
    standard << QStringLiteral("[Los] g -y- W2 800");
    for (int i = 59; i >= 1; --i)
        standard << QStringLiteral("[0:%1] %2 %3 %4 %5")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(i >= 3 ? "g" : "y")
                        .arg(i > 3 ? "--g" : "-yg")
                        .arg(i <= 3 ? "W1" : "0")
                        .arg(i > 4 ? 950 : 800);
    QTest::newRow("defaults") << Werte{10, 3, 60, 3, 1, 2} << standard << "[Halt] r -yg W3";

    QTest::newRow("no preparation") << Werte{0, 3, 2, 0, 1, 2}
                                    << QStringList{"[Los] g -y- W2 800", "[0:01] g --g 0 800"}
                                    << "[Halt] r -yg W3";
    QTest::newRow("work 1 s, seconds, beep")
        << Werte{2, 0, 1, 3, 0, 1}
        << QStringList{"[     2] y -y- 0 950", "[     1] y -y- 0 800", "[Los] g -y- B 800"}
        << "[Halt] r --g B";
    QTest::newRow("work 0 s runs as 1 s")
        << Werte{1, 1, 0, 0, 1, 2} << QStringList{"[0:01] y -y- W1 800", "[Los] g -y- W2 800"}
        << "[Halt] r -yg W3";
    QTest::newRow("no ticks in preparation")
        << Werte{3, 0, 1, 0, 1, 2}
        << QStringList{"[0:03] y -y- 0 950", "[0:02] y -y- 0 950", "[0:01] y -y- 0 800", "[Los] g -y- W2 800"}
        << "[Halt] r -yg W3";
    QTest::newRow("work threshold = duration") << Werte{1, 1, 3, 3, 1, 2}
                                               << QStringList{"[0:01] y -y- W1 800", "[Los] g -y- W2 800",
                                                              "[0:02] g --g W1 800", "[0:01] g --g W1 800"}
                                               << "[Halt] r --g W3";
    QTest::newRow("work threshold 1, silent")
        << Werte{1, 0, 3, 1, 1, 0}
        << QStringList{"[0:01] y -y- 0 800", "[Los] g -y- 0 800", "[0:02] g --g 0 800", "[0:01] g -yg 0 800"}
        << "[Halt] r -yg 0";
    QTest::newRow("sound mode 7 beeps, plain numbers")
        << Werte{1, 1, 2, 1, 2, 7} << QStringList{"[1] y -y- B 800", "[Los] g -y- B 800", "[1] g -yg B 800"}
        << "[Halt] r -yg B";
    QTest::newRow("threshold 65535 does not wrap")
        << Werte{2, 65535, 2, 65535, 0, 2}
        << QStringList{"[     2] y -y- W1 800", "[     1] y -y- W1 800", "[Los] g -y- W2 800",
                       "[     1] g --g W1 800"}
        << "[Halt] r --g W3";
}

void TstLauf::lauf()
{
    QFETCH(Werte, werte);
    QFETCH(QStringList, schritte);
    QFETCH(QString, nachHalt);
    Einstellungen.VorbSekunden = werte.vorb;
    Einstellungen.VorbSignalAb = werte.vorbSignal;
    Einstellungen.ArbeitSekunden = werte.arbeit;
    Einstellungen.ArbeitSignalAb = werte.arbeitSignal;
    Einstellungen.Anzeige = werte.anzeige;
    Einstellungen.Tonsignal = werte.ton;

    const Lauf lauf = laufen(*m_form);
    QCOMPARE(lauf.schritte, schritte);
    QCOMPARE(lauf.nachHalt, nachHalt);
    QVERIFY(lauf.startImmerAus);
    QVERIFY(lauf.wachGehalten);
    QVERIFY(lauf.klangVorbereitet);
    QCOMPARE(lauf.nachReset, QStringLiteral("[Halt] r r--"));
    QVERIFY(HaltAktiv);
    QVERIFY(m_form->Timer1->Enabled());
    QVERIFY(m_form->BitBtn2->isEnabled());
    QCOMPARE(QApplication::focusWidget(), m_form->BitBtn2);
}

void TstLauf::anzeigeWieEinTextfeld_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("farbe");
    // Start and length of a selection made by dragging over the text. The
    // display always shows its text from the start; "0:59" is wider than the
    // field, so it is selected from its end, which leaves the cursor at the
    // start and the text field unscrolled.
    QTest::addColumn<QPoint>("auswahl");
    QTest::newRow("minutes, yellow") << "0:10" << uint(clYellow) << QPoint();
    QTest::newRow("seconds, green") << "   42" << uint(clGreen) << QPoint();
    QTest::newRow("Halt, red") << "Halt" << uint(clRed) << QPoint();
    QTest::newRow("Los after yellow digits") << "Los" << uint(clGreen) << QPoint();
    QTest::newRow("selected in the middle") << "0:10" << uint(clBlue) << QPoint(1, 2);
    QTest::newRow("selected to the end") << "Halt" << uint(clRed) << QPoint(2, 2);
    QTest::newRow("all selected") << "0:59" << uint(clGreen) << QPoint(4, -4);
}

namespace {
/**
 * Compares the display with the text field Qt would paint in its place, in
 * the same text and colour, at the window's current pixel ratio; only
 * antialiased edges may differ.
 */
void wieEinTextfeld(TmainForm &form, const QString &text, QRgb farbe, QPoint auswahl = {})
{
    QLineEdit vergleich(&form);
    vergleich.setGeometry(form.Edit1->geometry());
    vergleich.setFont(form.Edit1->font());
    vergleich.setReadOnly(true);
    for (QLineEdit *feld : {static_cast<QLineEdit *>(form.Edit1), &vergleich}) {
        QPalette farben = feld->palette();
        farben.setColor(QPalette::Base, alsQColor(clSilver));
        farben.setColor(QPalette::Text, alsQColor(farbe));
        feld->setPalette(farben);
        feld->setText(text);
        feld->setCursorPosition(0);
        if (auswahl.y() != 0)
            feld->setSelection(auswahl.x(), auswahl.y());
    }
    const QImage ist = form.Edit1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage soll = vergleich.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(ist.size(), soll.size());
    QCOMPARE(ist.size(), form.Edit1->size() * form.devicePixelRatioF());
    // Ink is the text's colour, and a selection's text colour over its highlight.
    const QRgb markiert = vergleich.palette().color(QPalette::HighlightedText).rgb() & 0xFFFFFF;
    int anders = 0;
    int tinte = 0;
    for (int y = 0; y < ist.height(); ++y) {
        for (int x = 0; x < ist.width(); ++x) {
            const QRgb a = ist.pixel(x, y), b = soll.pixel(x, y);
            tinte += (b & 0xFFFFFF) == (alsRgb(farbe) & 0xFFFFFF) ||
                     (auswahl.y() != 0 && (b & 0xFFFFFF) == markiert);
            anders += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)) >
                      96;
        }
    }
    QVERIFY(tinte > 5000);
    QVERIFY2(anders < tinte / 20,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(anders).arg(tinte)));
}
} // namespace

void TstLauf::anzeigeWieEinTextfeld()
{
    // The display paints its glyphs from a cache; it must look like the text
    // field Qt would paint, glyph for glyph and in place.
    QFETCH(QString, text);
    QFETCH(uint, farbe);
    QFETCH(QPoint, auswahl);
    wieEinTextfeld(*m_form, text, farbe, auswahl);
}

void TstLauf::anzeigeRahmenWieEinTextfeld_data()
{
    QTest::addColumn<bool>("fokus");
    QTest::addColumn<bool>("voll");
    QTest::newRow("window") << false << false;
    QTest::newRow("window, focused") << true << false;
    QTest::newRow("projector view, focused") << true << true;
}

void TstLauf::anzeigeRahmenWieEinTextfeld()
{
    // The display paints its frame and background itself, the window's
    // background under its corners included: on screen, pixel for pixel what
    // an empty text field in its place shows.
    QFETCH(bool, fokus);
    QFETCH(bool, voll);
    if (voll)
        m_form->projektor()->umschalten();
    QLineEdit vergleich(m_form);
    vergleich.setGeometry(m_form->Edit1->geometry());
    vergleich.setReadOnly(true);
    vergleich.setPalette(m_form->Edit1->palette());
    vergleich.hide();
    const auto aufDemSchirm = [this, fokus](QWidget *feld) {
        if (fokus)
            feld->setFocus();
        m_form->repaint();
        const qreal dpr = m_form->devicePixelRatioF();
        const QRect ort = feld->geometry();
        return m_form->screen()
            ->grabWindow(m_form->winId())
            .toImage()
            .copy(QRect(ort.topLeft() * dpr, ort.size() * dpr))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage ist = aufDemSchirm(m_form->Edit1);
    m_form->Edit1->hide();
    vergleich.show();
    QCOMPARE(ist, aufDemSchirm(&vergleich));
}

void TstLauf::anzeigeMaltNurWasSichAendert_data()
{
    QTest::addColumn<QStringList>("texte");
    QTest::addColumn<bool>("voll");
    // Each text after the first is shown on top of the one before.
    const QStringList minuten{"0:10", "0:09", "0:08", "0:01", "Los", "0:59", "0:10", "0:01", "Halt", "0:02"};
    const QStringList sekunden{"    10", "     9", "     1", "Los", "   100", "    99", "     1", "Halt"};
    QTest::newRow("minutes and seconds") << minuten << false;
    QTest::newRow("seconds") << sekunden << false;
    QTest::newRow("plain numbers") << QStringList{"10", "9", "1000", "999", "Halt", "1"} << false;
    QTest::newRow("minutes and seconds, projector view") << minuten << true;
}

void TstLauf::anzeigeMaltNurWasSichAendert()
{
    // A count paints only the glyphs that change; what the screen shows then
    // is what a full repaint of the display shows.
    QFETCH(QStringList, texte);
    QFETCH(bool, voll);
    if (voll)
        m_form->projektor()->umschalten();
    TAnzeige *anzeige = m_form->Edit1;
    const auto bild = [this, anzeige] {
        const qreal dpr = m_form->devicePixelRatioF();
        const QRect ort = anzeige->geometry();
        return m_form->screen()
            ->grabWindow(m_form->winId())
            .toImage()
            .copy(QRect(ort.topLeft() * dpr, ort.size() * dpr))
            .convertToFormat(QImage::Format_RGB32);
    };
    struct Flaeche : QObject
    {
        qint64 pixel = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                    pixel += qint64(r.width()) * r.height();
            return false;
        }
    } flaeche;
    anzeige->zeigen(texte.first());
    anzeige->installEventFilter(&flaeche);
    QString vorher = texte.first();
    for (const QString &text : texte.mid(1)) {
        flaeche.pixel = 0;
        anzeige->zeigen(text);
        const qint64 gemalt = flaeche.pixel;
        const QImage gezeigt = bild();
        QCOMPARE(anzeige->text(), text);
        anzeige->repaint();
        QVERIFY2(gezeigt == bild(), qPrintable(text));
        QVERIFY2(gemalt > 0, qPrintable(text));
        // "0:" that stays where it is is not painted again.
        if (vorher.startsWith(QLatin1String("0:")) && text.startsWith(QLatin1String("0:")))
            QVERIFY2(gemalt < qint64(anzeige->width()) * anzeige->height() / 2, qPrintable(text));
        vorher = text;
    }
}

void TstLauf::folgtDemPixelverhaeltnis()
{
    // Moved to a screen of another pixel ratio, the window must not scale up
    // what it cached for the old one: the display's glyphs and the buttons'
    // pictures are made anew. The configuration of this run gives screens of
    // the ratios 1, 2 and 1.5 side by side.
    const auto bildschirm = [](const QString &name) -> QScreen * {
        for (QScreen *s : QGuiApplication::screens())
            if (s->name() == name)
                return s;
        return nullptr;
    };
    if (!bildschirm(QStringLiteral("Anderthalb")))
        QSKIP("needs the offscreen configuration with three screens");
    m_form->move(bildschirm(QStringLiteral("Eins"))->geometry().topLeft() + QPoint(10, 10));
    QTRY_COMPARE(m_form->devicePixelRatioF(), 1.0);
    // The colour stays, so that only the ratio can make the display renew its glyphs.
    wieEinTextfeld(*m_form, QStringLiteral("0:10"), clBlue);
    QCOMPARE(m_form->BitBtn2->Glyph().devicePixelRatio(), 1.0);

    for (const auto &[name, verhaeltnis, bildstufe] :
         {std::tuple{"Zwei", 2.0, 2.0}, std::tuple{"Anderthalb", 1.5, 2.0}, std::tuple{"Eins", 1.0, 1.0}}) {
        const QRect ziel = bildschirm(QString::fromLatin1(name))->geometry();
        m_form->move(ziel.topLeft() + QPoint(10, 10));
        QTRY_COMPARE(m_form->devicePixelRatioF(), verhaeltnis);
        m_form->repaint();
        wieEinTextfeld(*m_form, QStringLiteral("0:10"), clBlue);
        for (TBitBtn *knopf : {m_form->BitBtn1, m_form->BitBtn2}) {
            QCOMPARE(knopf->Glyph().devicePixelRatio(), bildstufe);
            QCOMPARE(knopf->GlyphDisabled().devicePixelRatio(), bildstufe);
            QCOMPARE(knopf->Glyph().size(),
                     knopf == m_form->BitBtn2 ? QSize(20, 20) * bildstufe : QSize(16, 16) * bildstufe);
        }
    }
}

void TstLauf::layout_data()
{
    layoutSpalten();
    QTest::newRow("Edit1") << "Edit1" << QRect(8, 16, 633, 373) << 327;
    QTest::newRow("Shape1") << "Shape1" << QRect(648, 16, 121, 121) << 11;
    QTest::newRow("Shape2") << "Shape2" << QRect(648, 144, 121, 121) << 11;
    QTest::newRow("Shape3") << "Shape3" << QRect(648, 272, 121, 121) << 11;
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(616, 400, 153, 97) << 24;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(8, 432, 177, 25) << 11;
    QTest::newRow("BitBtn3") << "BitBtn3" << QRect(200, 432, 169, 25) << 11;
    QTest::newRow("Edit2") << "Edit2" << QRect(360, 392, 249, 28) << 16;
    QTest::newRow("Label1") << "Label1" << QRect(16, 480, 214, 16) << 13;
}

void TstLauf::layout()
{
    layoutPruefen(*m_form);
}

void TstLauf::startzustand()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("kreidefalter:  - - - Stoppfink - - -"));
    QCOMPARE(bildschirm(*m_form), QStringLiteral("[] _ r--"));
    QVERIFY(!m_form->Edit2->isVisible());
    QVERIFY(m_form->Edit1->isReadOnly());
    QVERIFY(!m_form->Edit2->isReadOnly());
    QCOMPARE(m_form->Edit2->text(), QStringLiteral("Bitte nur eine Taste drücken!"));
    QCOMPARE(m_form->BitBtn2->text(), QStringLiteral("  Start"));
    QVERIFY(m_form->BitBtn2->font().bold());
    QCOMPARE(m_form->BitBtn2->Margin(), 12);
    QCOMPARE(m_form->BitBtn2->Spacing(), 8);
    QCOMPARE(m_form->BitBtn2->Glyph().size(), QSize(20, 20));
    QCOMPARE(m_form->BitBtn1->Glyph().size(), QSize(16, 16));
    QCOMPARE(m_form->BitBtn1->text(), QStringLiteral("Stoppfink beenden"));
    QCOMPARE(m_form->BitBtn3->text(), QStringLiteral("Einstellungen"));
    QCOMPARE(m_form->Edit1->palette().color(QPalette::Base), alsQColor(clSilver));
    QCOMPARE(m_form->Edit2->palette().color(QPalette::Base), alsQColor(clYellow));
    QCOMPARE(m_form->Edit1->font().family(), QStringLiteral("Arial"));
    QVERIFY(!m_form->windowIcon().isNull());
    QCOMPARE(QApplication::focusWidget(), m_form->BitBtn2);
    QVERIFY(!m_form->Timer1->Enabled());
    QVERIFY(!HaltAktiv);

    // Tab order: the display, quit, Start, settings, the warning field.
    QList<QWidget *> reihe;
    for (QWidget *w = m_form->Edit1; reihe.size() < 5; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            reihe << w;
    const QList<QWidget *> erwartet{m_form->Edit1, m_form->BitBtn1, m_form->BitBtn2, m_form->BitBtn3,
                                    m_form->Edit2};
    QCOMPARE(reihe, erwartet);
}

void TstLauf::enterAufStartStartetEinenLauf_data()
{
    QTest::addColumn<int>("taste");
    QTest::addColumn<int>("zusatz");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void TstLauf::enterAufStartStartetEinenLauf()
{
    QFETCH(int, taste);
    QFETCH(int, zusatz);
    Aufzeichner aufzeichner = kurzerLauf();
    QCOMPARE(QApplication::focusWidget(), m_form->BitBtn2);
    QTest::keyClick(m_form->BitBtn2, Qt::Key(taste), Qt::KeyboardModifiers(zusatz));
    QCOMPARE(aufzeichner.pausen(), 2);
    QVERIFY(HaltAktiv);
}

void TstLauf::enterAufKnoepfenFragtNachDemPasswort_data()
{
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<int>("taste");
    QTest::addColumn<int>("zusatz");
    QTest::newRow("quit, Enter") << "BitBtn1" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("quit, keypad Enter") << "BitBtn1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("settings, Enter") << "BitBtn3" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("settings, keypad Enter") << "BitBtn3" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TstLauf::enterAufKnoepfenFragtNachDemPasswort()
{
    QFETCH(QString, knopf);
    QFETCH(int, taste);
    QFETCH(int, zusatz);
    auto *ziel = m_form->findChild<QPushButton *>(knopf, Qt::FindDirectChildrenOnly);
    QVERIFY(ziel);
    ziel->setFocus();
    const ShowZaehler gezeigt(m_passwort);
    QObject bereich;
    passwortGeben(&bereich, QStringLiteral("falsch"));
    // Through the window, as the keyboard delivers it: to the focused button.
    QTest::keyClick(m_form->windowHandle(), Qt::Key(taste), Qt::KeyboardModifiers(zusatz));
    QCOMPARE(gezeigt.anzahl, 1);
    QVERIFY(m_form->isVisible());
}

void TstLauf::enterErreichtDasFormular_data()
{
    QTest::addColumn<int>("taste");
    QTest::addColumn<int>("zusatz");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("a") << int(Qt::Key_A) << int(Qt::NoModifier);
}

void TstLauf::enterErreichtDasFormular()
{
    QFETCH(int, taste);
    QFETCH(int, zusatz);
    Aufzeichner aufzeichner = kurzerLauf();
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QVERIFY(HaltAktiv);
    m_form->setFocus();
    QTest::keyClick(m_form->windowHandle(), Qt::Key(taste), Qt::KeyboardModifiers(zusatz));
    QVERIFY(m_form->Edit2->isVisible());
    QCOMPARE(aufzeichner.pausen(), 2); // the key started nothing
}

void TstLauf::nurZeichentastenErreichenDasFormular_data()
{
    // Each key with the text the window system (xkbcommon, on X11 and
    // Wayland alike) gives it. Only a key that makes a character is a key
    // press of the form; Delete's DEL and Clear's vertical tab are none.
    QTest::addColumn<int>("taste");
    QTest::addColumn<int>("zusatz");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("zeichen");
    const int ohne = Qt::NoModifier;
    const int block = Qt::KeypadModifier;
    const struct
    {
        const char *name;
        Qt::Key taste;
        int zusatz;
        const char *text;
        bool zeichen;
    } tasten[] = {
        {"a", Qt::Key_A, ohne, "a", true},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, "A", true},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01", true},
        {"digit", Qt::Key_7, ohne, "7", true},
        {"umlaut", Qt::Key_Adiaeresis, ohne, "\xc3\xa4", true},
        {"full stop", Qt::Key_Period, ohne, ".", true},
        {"space", Qt::Key_Space, ohne, " ", true},
        {"Enter", Qt::Key_Return, ohne, "\r", true},
        {"keypad Enter", Qt::Key_Enter, block, "\r", true},
        {"Escape", Qt::Key_Escape, ohne, "\x1b", true},
        {"Backspace", Qt::Key_Backspace, ohne, "\b", true},
        {"keypad 7, NumLock on", Qt::Key_7, block, "7", true},
        {"keypad plus", Qt::Key_Plus, block, "+", true},
        {"Delete", Qt::Key_Delete, ohne, "\x7f", false},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, "\x7f", false},
        {"keypad Delete, NumLock off", Qt::Key_Delete, block, "", false},
        {"keypad Insert, NumLock off", Qt::Key_Insert, block, "", false},
        {"keypad Home, NumLock off", Qt::Key_Home, block, "", false},
        {"keypad End, NumLock off", Qt::Key_End, block, "", false},
        {"keypad PageUp, NumLock off", Qt::Key_PageUp, block, "", false},
        {"keypad PageDown, NumLock off", Qt::Key_PageDown, block, "", false},
        {"keypad Up, NumLock off", Qt::Key_Up, block, "", false},
        {"keypad 5, NumLock off", Qt::Key_Clear, block, "", false},
        {"Clear", Qt::Key_Clear, ohne, "\x0b", false},
        {"Tab", Qt::Key_Tab, ohne, "\t", false},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", false},
        {"Home", Qt::Key_Home, ohne, "", false},
        {"End", Qt::Key_End, ohne, "", false},
        {"PageUp", Qt::Key_PageUp, ohne, "", false},
        {"PageDown", Qt::Key_PageDown, ohne, "", false},
        {"Insert", Qt::Key_Insert, ohne, "", false},
        {"Left", Qt::Key_Left, ohne, "", false},
        {"Down", Qt::Key_Down, ohne, "", false},
        {"F1", Qt::Key_F1, ohne, "", false},
        {"F5", Qt::Key_F5, ohne, "", false},
        {"F12", Qt::Key_F12, ohne, "", false},
        {"Shift", Qt::Key_Shift, ohne, "", false},
        {"Ctrl", Qt::Key_Control, ohne, "", false},
        {"Alt", Qt::Key_Alt, ohne, "", false},
        {"AltGr", Qt::Key_AltGr, ohne, "", false},
        {"Super", Qt::Key_Meta, ohne, "", false},
        {"CapsLock", Qt::Key_CapsLock, ohne, "", false},
        {"NumLock", Qt::Key_NumLock, ohne, "", false},
        {"ScrollLock", Qt::Key_ScrollLock, ohne, "", false},
        {"Menu", Qt::Key_Menu, ohne, "", false},
        {"Print", Qt::Key_Print, ohne, "", false},
        {"Pause", Qt::Key_Pause, ohne, "", false},
    };
    for (const auto &t : tasten)
        QTest::newRow(t.name) << int(t.taste) << t.zusatz << QString::fromUtf8(t.text) << t.zeichen;
}

void TstLauf::nurZeichentastenErreichenDasFormular()
{
    QFETCH(int, taste);
    QFETCH(int, zusatz);
    QFETCH(QString, text);
    QFETCH(bool, zeichen);
    Aufzeichner aufzeichner = kurzerLauf();
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QVERIFY(HaltAktiv);
    m_form->setFocus();
    QTest::sendKeyEvent(QTest::Click, m_form->windowHandle(), Qt::Key(taste), text,
                        Qt::KeyboardModifiers(zusatz));
    QCOMPARE(m_form->Edit2->isVisible(), zeichen);
    QCOMPARE(aufzeichner.pausen(), 2); // the key started nothing
}

void TstLauf::fensterplatz_data()
{
    // The window's outer size is 790 x 541; it stands at 192,107 wherever it fits there.
    // Where it does not fit, the client area takes what there is inside the
    // frame (8 x 34 here), never more than the form's 782 x 507.
    QTest::addColumn<QRect>("verfuegbar");
    QTest::addColumn<QPoint>("platz");
    QTest::addColumn<QSize>("groesse");
    const QSize form(782, 507);
    QTest::newRow("1024x768, panel below") << QRect(0, 0, 1024, 728) << QPoint(192, 107) << form;
    QTest::newRow("just fits at 192,107") << QRect(0, 0, 982, 648) << QPoint(192, 107) << form;
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << QPoint(10, 59) << form;
    QTest::newRow("800x600, panel above") << QRect(0, 32, 800, 568) << QPoint(10, 59) << form;
    QTest::newRow("800x600, panel left") << QRect(64, 0, 736, 600) << QPoint(64, 59) << QSize(728, 507);
    QTest::newRow("790x541 exactly") << QRect(0, 0, 790, 541) << QPoint(0, 0) << form;
    QTest::newRow("640x480") << QRect(0, 0, 640, 480) << QPoint(0, 0) << QSize(632, 446);
    QTest::newRow("640x480, panel above") << QRect(0, 24, 640, 456) << QPoint(0, 24) << QSize(632, 422);
    QTest::newRow("wide but low") << QRect(0, 0, 1280, 500) << QPoint(192, 0) << QSize(782, 466);
    QTest::newRow("high but narrow") << QRect(0, 0, 700, 1000) << QPoint(0, 107) << QSize(692, 507);
    QTest::newRow("area starting right of 192") << QRect(1280, 0, 1024, 768) << QPoint(1280, 107) << form;
}

void TstLauf::fensterplatz()
{
    QFETCH(QRect, verfuegbar);
    QFETCH(QPoint, platz);
    QFETCH(QSize, groesse);
    QCOMPARE(::fensterplatz(verfuegbar), platz);
    QCOMPARE(fenstergroesse(verfuegbar, QSize(8, 34)), groesse);
}

void TstLauf::fensterplatzAufDiesemBildschirm()
{
    // The offscreen platform's screen is 800x800 unless its configuration gives
    // another size; a run with a configuration names the size it expects.
    const QRect verfuegbar = m_form->screen()->availableGeometry();
    const QByteArray verlangt = qgetenv("BILDSCHIRM_GROESSE");
    if (!verlangt.isEmpty())
        QCOMPARE(QByteArray::number(verfuegbar.width()) + 'x' + QByteArray::number(verfuegbar.height()),
                 verlangt);
    const QList<std::pair<QRect, QPoint>> erwartet{{QRect(0, 0, 800, 800), QPoint(10, 107)},
                                                   {QRect(0, 0, 800, 600), QPoint(10, 59)},
                                                   {QRect(0, 0, 640, 480), QPoint(0, 0)},
                                                   {QRect(0, 0, 1024, 768), QPoint(192, 107)}};
    for (const auto &[bildschirm, platz] : erwartet) {
        if (bildschirm == verfuegbar) {
            QCOMPARE(m_form->pos(), platz);
            // Where the window fits, the form stands as laid out; on a
            // smaller screen the window takes what there is, and the form is
            // scaled down to fit it whole, in the window and in the projector
            // view, and so again after F11 and back.
            Projektoransicht *projektor = m_form->projektor();
            const bool passt = verfuegbar.width() >= 790 && verfuegbar.height() >= 541;
            const auto pruefen = [&](const char *wann) {
                const QString ort = QString::fromLatin1(wann);
                QVERIFY2(verfuegbar.contains(m_form->frameGeometry()), qPrintable(ort));
                if (passt) {
                    QCOMPARE(m_form->size(), QSize(782, 507));
                    QCOMPARE(projektor->massstab(), 1.0);
                    QCOMPARE(m_form->Edit1->geometry(), QRect(8, 16, 633, 373));
                } else {
                    const qreal f = projektor->massstab();
                    QVERIFY2(f < 1.0 && f > 0.5, qPrintable(ort + QStringLiteral(": factor %1").arg(f)));
                    QCOMPARE(f, Projektoransicht::massstabFuer(QSize(782, 507), m_form->size()));
                }
                for (const QWidget *kind : m_form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    if (!kind->isWindow())
                        QVERIFY2(m_form->rect().contains(kind->geometry()),
                                 qPrintable(ort + QLatin1Char(' ') + kind->objectName()));
            };
            pruefen("at start");
            const QRect vorher = m_form->geometry();
            projektor->umschalten();
            QTRY_VERIFY(!projektor->unterwegs());
            QCOMPARE(m_form->geometry(), m_form->screen()->geometry());
            QCOMPARE(projektor->massstab(),
                     Projektoransicht::massstabFuer(QSize(782, 507), verfuegbar.size()));
            projektor->umschalten();
            QTRY_VERIFY(!projektor->unterwegs());
            QCOMPARE(m_form->geometry(), vorher);
            pruefen("after F11 and back");
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no expectation for a screen of %1x%2 at %3,%4")
                         .arg(verfuegbar.width())
                         .arg(verfuegbar.height())
                         .arg(verfuegbar.x())
                         .arg(verfuegbar.y())));
}

void TstLauf::tastenImLaufZeigenDieWarnung()
{
    Einstellungen.VorbSekunden = 2;
    Einstellungen.ArbeitSekunden = 2;
    Aufzeichner aufzeichner;
    int pausen = 0;
    aufzeichner.beiPause = [&](DWORD) {
        if (++pausen != 1)
            return;
        // Input made during the run waits in the queue, routed when it is handled.
        QWindow *fenster = m_form->windowHandle();
        QCoreApplication::postEvent(fenster,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(fenster,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(fenster,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
        QCoreApplication::postEvent(fenster,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
        const QPointF start = m_form->BitBtn2->geometry().center();
        QCoreApplication::postEvent(fenster, new QMouseEvent(QEvent::MouseButtonPress, start, start,
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(fenster, new QMouseEvent(QEvent::MouseButtonRelease, start, start,
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(aufzeichner.pausen(), 3 + 1); // one run only: 2, 1, Los; 1
    QVERIFY(HaltAktiv);
    QVERIFY(m_form->Edit2->isVisible());
    QVERIFY(m_form->Timer1->Enabled());
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("Halt"));
}

void TstLauf::tickImLaufFolgtDemLauf()
{
    // Long enough that a busy machine cannot let it fall due within the first
    // run's handler, short enough to fall due within the two pauses of the second.
    m_form->Timer1->setInterval(200);
    Aufzeichner aufzeichner = kurzerLauf();
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QVERIFY(m_form->Timer1->Enabled());
    // The second run: the timer falls due during it and is handled right after,
    // from the event loop, once the Start handler has returned.
    aufzeichner.beiPause = [](DWORD) { QThread::msleep(150); };
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("Halt"));
    QCoreApplication::processEvents();
    QCOMPARE(m_form->Edit1->text(), QString());
    QVERIFY(!HaltAktiv);
    QVERIFY(!m_form->Timer1->Enabled());
}

void TstLauf::resetTimerLeertUndVersteckt()
{
    m_form->Timer1->setInterval(30);
    Aufzeichner aufzeichner = kurzerLauf();
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QTest::keyClick(m_form, Qt::Key_A); // Start has the focus: not a key for the form
    QVERIFY(!m_form->Edit2->isVisible());
    m_form->setFocus();
    QTest::keyClick(m_form, Qt::Key_A);
    QVERIFY(m_form->Edit2->isVisible());
    QTRY_COMPARE(m_form->Edit1->text(), QString());
    QVERIFY(!m_form->Edit2->isVisible());
    QVERIFY(!HaltAktiv);
    QVERIFY(!m_form->Timer1->Enabled());
}

void TstLauf::tasteNachDemTickTutNichts()
{
    m_form->Timer1->setInterval(10);
    Aufzeichner aufzeichner = kurzerLauf();
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QTRY_VERIFY(!HaltAktiv);
    m_form->setFocus();
    QTest::keyClick(m_form, Qt::Key_Space);
    QVERIFY(!m_form->Edit2->isVisible());
    QVERIFY(!m_form->Timer1->Enabled());
}

void TstLauf::schliessenImLaufFolgtDemLauf_data()
{
    QTest::addColumn<bool>("knopf");
    QTest::newRow("quit button") << true;
    QTest::newRow("close box") << false;
}

void TstLauf::schliessenImLaufFolgtDemLauf()
{
    QFETCH(bool, knopf);
    Aufzeichner aufzeichner = kurzerLauf(2);
    bool gepostet = false;
    QObject bereich;
    passwortGeben(&bereich, QStringLiteral("geheim"));
    aufzeichner.beiPause = [&](DWORD) {
        if (std::exchange(gepostet, true))
            return;
        QWindow *fenster = m_form->windowHandle();
        if (knopf) {
            const QPointF punkt = m_form->BitBtn1->geometry().center();
            QCoreApplication::postEvent(fenster,
                                        new QMouseEvent(QEvent::MouseButtonPress, punkt, punkt,
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(fenster,
                                        new QMouseEvent(QEvent::MouseButtonRelease, punkt, punkt,
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        } else {
            QCoreApplication::postEvent(fenster, new QCloseEvent);
        }
    };
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    // The run ends as usual before the close is handled.
    QCOMPARE(aufzeichner.pausen(), 2 + 1);
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("Halt"));
    QCOMPARE(m_form->Shape1->BrushColor(), clRed);
    QVERIFY(m_form->BitBtn2->isEnabled());
    QVERIFY(m_form->isVisible());
    QTRY_VERIFY(!m_form->isVisible());
}

void TstLauf::einstellungenNurMitPasswort_data()
{
    QTest::addColumn<QString>("passwort");
    QTest::addColumn<bool>("gezeigt");
    QTest::newRow("right") << "geheim" << true;
    QTest::newRow("wrong") << "gehe" << false;
}

void TstLauf::einstellungenNurMitPasswort()
{
    QFETCH(QString, passwort);
    QFETCH(bool, gezeigt);
    QVERIFY(QDir::setCurrent(m_ordner.path()));
    TEinstellDialogForm::startWerteLaden();
    TEinstellDialogForm einstellungen(m_form);
    EinstellDialogForm = &einstellungen;
    bool gesehen = false;
    QObject bereich;
    modalBeantworten(&bereich, [&](QWidget *dialog) {
        QTest::keyClicks(m_passwort->Edit1, passwort);
        QTest::keyClick(m_passwort->Edit1, Qt::Key_Return);
        QCOMPARE(dialog, m_passwort);
        // The settings dialog, if it comes, is left with "Abbrechen".
        modalBeantworten(&bereich, [&](QWidget *naechster) {
            gesehen = naechster == &einstellungen;
            if (gesehen)
                QTest::mouseClick(einstellungen.BitBtn2, Qt::LeftButton);
        });
    });
    QTest::mouseClick(m_form->BitBtn3, Qt::LeftButton);
    QCOMPARE(gesehen, gezeigt);
    QVERIFY(!einstellungen.isVisible());
}

void TstLauf::zeileOeffnetDieSeite()
{
    Aufzeichner aufzeichner;
    QTest::mouseClick(m_form->Label1, Qt::LeftButton);
    QCOMPARE(aufzeichner.aufrufe.size(), 1);
    QVERIFY2(aufzeichner.aufrufe[0].startsWith(QLatin1String("Shell open ")),
             qPrintable(aufzeichner.aufrufe[0]));
    QVERIFY(aufzeichner.aufrufe[0].endsWith(QLatin1String(" [] [] 5")));
    // The address the build was configured with, as an encoded URL.
    const QUrl adresse = QUrl::fromUserInput(QString::fromUtf8(STOPPFINK_WEBADRESSE));
    QVERIFY(adresse.isValid());
    QCOMPARE(aufzeichner.aufrufe[0],
             QStringLiteral("Shell open %1 [] [] 5").arg(QString::fromLatin1(adresse.toEncoded())));
}

void TstLauf::schliessenNurMitPasswort_data()
{
    QTest::addColumn<bool>("knopf");
    QTest::addColumn<QString>("passwort");
    QTest::addColumn<bool>("geschlossen");
    QTest::newRow("quit button, right") << true << "geheim" << true;
    QTest::newRow("quit button, wrong") << true << "falsch" << false;
    QTest::newRow("quit button, empty") << true << "" << false;
    QTest::newRow("window system, right") << false << "GEHEIM" << true;
    QTest::newRow("window system, wrong") << false << "geheim!" << false;
}

void TstLauf::schliessenNurMitPasswort()
{
    QFETCH(bool, knopf);
    QFETCH(QString, passwort);
    QFETCH(bool, geschlossen);
    QObject bereich;
    passwortGeben(&bereich, passwort);
    if (knopf) {
        QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    } else {
        QCloseEvent schliessen;
        QApplication::sendEvent(m_form->windowHandle(), &schliessen);
    }
    QCOMPARE(m_passwort->result(), geschlossen ? platform::mrOk : platform::mrCancel);
    QCOMPARE(m_form->isVisible(), !geschlossen);
    if (!geschlossen) {
        // Still working: a run goes through as usual.
        Aufzeichner aufzeichner = kurzerLauf();
        QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
        QCOMPARE(aufzeichner.pausen(), 2);
    }
}

void TstLauf::wartendeEingabenOhneZweitenDialog_data()
{
    // What waited behind a click on the settings button; "" is the window's close box.
    QTest::addColumn<QString>("danach");
    QTest::newRow("settings twice") << "BitBtn3";
    QTest::newRow("settings, then quit") << "BitBtn1";
    QTest::newRow("settings, then credit line") << "Label1";
    QTest::newRow("settings, then close box") << "";
}

void TstLauf::wartendeEingabenOhneZweitenDialog()
{
    QFETCH(QString, danach);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Recursive call")));
    Aufzeichner aufzeichner = kurzerLauf();
    bool gepostet = false;
    aufzeichner.beiPause = [&](DWORD) {
        if (std::exchange(gepostet, true))
            return;
        klickEinreihen(m_form->BitBtn3);
        if (danach.isEmpty())
            QCoreApplication::postEvent(m_form->windowHandle(), new QCloseEvent);
        else
            klickEinreihen(m_form->findChild<QWidget *>(danach, Qt::FindDirectChildrenOnly));
    };
    const ShowZaehler gezeigt(m_passwort);
    QObject bereich;
    passwortGeben(&bereich, QStringLiteral("falsch"));
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(aufzeichner.pausen(), 2);
    // The first click opens the password dialog; what follows lands while it is open and does nothing.
    QTRY_COMPARE(gezeigt.anzahl, 1);
    QTRY_VERIFY(!m_passwort->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(gezeigt.anzahl, 1);
    QCOMPARE(aufzeichner.aufrufe.filter(QStringLiteral("Shell")).size(), 0);
    QVERIFY(m_form->isVisible());
}

void TstLauf::laufEndetAuchNachEinemFehler_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<int>("nach");
    QTest::newRow("screen keeper at Start") << "Wach" << 1;
    QTest::newRow("first pause") << "Sleep" << 1;
    QTest::newRow("sound in the work phase") << "Wav" << 3;
}

void TstLauf::laufEndetAuchNachEinemFehler()
{
    QFETCH(QString, art);
    QFETCH(int, nach);
    Einstellungen.VorbSekunden = 1;
    Einstellungen.VorbSignalAb = 1;
    Einstellungen.ArbeitSekunden = 3;
    Einstellungen.ArbeitSignalAb = 3;
    Stoerung stoerung(art, nach);
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);

    QCOMPARE(stoerung.aufrufe.filter(QStringLiteral("Wach")).last(), QStringLiteral("Wach aus"));
    QCOMPARE(stoerung.boxen.size(), 1);
    QCOMPARE(stoerung.boxen[0].art, BoxArt::StandardFehler);
    QCOMPARE(stoerung.boxen[0].text, QStringLiteral("Dienst ausgefallen."));
    QVERIFY(m_form->BitBtn2->isEnabled());
    QCOMPARE(QApplication::focusWidget(), m_form->BitBtn2);
    QVERIFY(!HaltAktiv);
    // Out of the run: a click is handled at once, not kept for after a run.
    QTest::mouseClick(m_form->Label1, Qt::LeftButton);
    QVERIFY(stoerung.aufrufe.last().startsWith(QLatin1String("Shell open ")));
    // And the next run goes through.
    const int vorher = stoerung.pausen();
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(stoerung.pausen() - vorher, 2 + 2);
    QVERIFY(HaltAktiv);
}

void TstLauf::sitzungsAnfrageEntsperrtNichts_data()
{
    QTest::addColumn<bool>("festschreiben");
    QTest::newRow("commit data") << true;
    QTest::newRow("save state") << false;
}

void TstLauf::sitzungsAnfrageEntsperrtNichts()
{
    // A checkpoint, or a logout that is cancelled later: the session manager asks,
    // the program goes on, and closing still needs the password.
    QFETCH(bool, festschreiben);
    auto *sitzung = qApp->findChild<QSessionManager *>();
    QVERIFY(sitzung);
    const ShowZaehler gezeigt(m_passwort);
    {
        QObject bereich;
        modalBeantworten(&bereich, [](QWidget *dialog) { dialog->close(); });
        // Qt's default, restarting with the session: the program asks for none,
        // as it would start in another folder, with another settings file.
        sitzung->setRestartHint(QSessionManager::RestartIfRunning);
        if (festschreiben)
            emit qApp->commitDataRequest(*sitzung);
        else
            emit qApp->saveStateRequest(*sitzung);
        QCOMPARE(gezeigt.anzahl, 0);
        QCOMPARE(sitzung->restartHint(), QSessionManager::RestartNever);
    }
    QObject bereich;
    passwortGeben(&bereich, QStringLiteral("falsch"));
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(gezeigt.anzahl, 1);
    QVERIFY(m_form->isVisible());
    QCloseEvent schliessen;
    passwortGeben(&bereich, QStringLiteral("falsch"));
    QApplication::sendEvent(m_form->windowHandle(), &schliessen);
    QCOMPARE(gezeigt.anzahl, 2);
    QVERIFY(m_form->isVisible());
}

void TstLauf::sitzungsendeOhnePasswort_data()
{
    // When the session ends: "" idle, "commit" after a commit data request,
    // "run" during a run, "run settings" during a run in which the settings
    // button was clicked, "dialog" while the settings button's password dialog is open.
    QTest::addColumn<QString>("wann");
    QTest::newRow("logging off") << "";
    QTest::newRow("after a commit data request") << "commit";
    QTest::newRow("during a run") << "run";
    QTest::newRow("during a run, settings clicked") << "run settings";
    QTest::newRow("password dialog open") << "dialog";
}

void TstLauf::sitzungsendeOhnePasswort()
{
    QFETCH(QString, wann);
    if (wann == QLatin1String("commit")) {
        auto *sitzung = qApp->findChild<QSessionManager *>();
        QVERIFY(sitzung);
        emit qApp->commitDataRequest(*sitzung);
    }
    Aufzeichner aufzeichner = kurzerLauf(2);
    const ShowZaehler gezeigt(m_passwort);
    QObject bereich;
    // The session manager's "Die" reaches the application as the platform's request to
    // terminate: the same spontaneous Quit event that quit() sends inside the event loop.
    if (wann == QLatin1String("dialog")) {
        modalBeantworten(&bereich, [&](QWidget *) {
            QCoreApplication::quit();
            // Should it ask once more, the right password ends the program all the same.
            passwortGeben(&bereich, QStringLiteral("geheim"));
        });
    } else if (wann == QLatin1String("run settings")) {
        // Should a dialog come up, it is closed without a password, as by
        // someone who wants to go: nothing else may then hold the end up.
        modalBeantworten(&bereich, [](QWidget *dialog) { dialog->close(); });
    } else {
        passwortGeben(&bereich, QStringLiteral("geheim"));
    }
    const bool mitLauf = wann.startsWith(QLatin1String("run"));
    bool gesendet = false;
    aufzeichner.beiPause = [&](DWORD) {
        if (std::exchange(gesendet, true))
            return;
        // The click waits in the queue until "Halt"; the end comes at once.
        if (wann == QLatin1String("run settings"))
            klickEinreihen(m_form->BitBtn3);
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, &bereich, [&] {
        if (mitLauf)
            QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
        else if (wann == QLatin1String("dialog"))
            QTest::mouseClick(m_form->BitBtn3, Qt::LeftButton);
        else
            QCoreApplication::quit();
    });
    QTimer::singleShot(5000, &bereich, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(gezeigt.anzahl, wann == QLatin1String("dialog") ? 1 : 0);
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_passwort->isVisible());
    if (mitLauf)
        QCOMPARE(aufzeichner.pausen(), 2 + 1); // the run ended first
}

namespace {

/** Takes every Quit from the application, as one it does not carry out. */
class QuitSchlucker : public QObject
{
protected:
    bool eventFilter(QObject *objekt, QEvent *event) override
    {
        return event->type() == QEvent::Quit && objekt == QCoreApplication::instance();
    }
};

} // namespace

void TstLauf::ausgebliebenesSitzungsendeEntsperrtNichts()
{
    // The application asks its filters newest first: installed before the
    // window is made, this one takes the Quit after the window has seen it.
    QuitSchlucker schlucker;
    cleanup();
    qApp->installEventFilter(&schlucker);
    init();
    const ShowZaehler gezeigt(m_passwort);
    QObject bereich;
    bool gesehen = false;
    QTimer::singleShot(0, &bereich, [&] {
        QCoreApplication::quit();
        gesehen = m_form->sitzungEndet();
        // The program goes on: the end did not happen, and closing asks for the password.
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->sitzungEndet(), 2000);
        passwortGeben(&bereich, QStringLiteral("falsch"));
        QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(5000, &bereich, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(gesehen);
    QVERIFY(!m_form->sitzungEndet());
    QCOMPARE(gezeigt.anzahl, 1);
    QVERIFY(m_form->isVisible());
}

void TstLauf::projektoransicht_data()
{
    // Scaled by the largest factor with which the 782 x 507 form fits the
    // screen, centred; each edge rounded on its own.
    layoutSpalten();
    const QSize bildschirm = QGuiApplication::primaryScreen()->geometry().size();
    if (bildschirm == QSize(800, 800)) {
        // 1.0230, 141 px above and below.
        QTest::newRow("Edit1") << "Edit1" << QRect(8, 157, 648, 382) << 335;
        QTest::newRow("Shape3") << "Shape3" << QRect(663, 419, 124, 124) << 11;
        QTest::newRow("BitBtn2") << "BitBtn2" << QRect(630, 550, 157, 99) << 25;
        QTest::newRow("Label1") << "Label1" << QRect(16, 632, 219, 16) << 13;
    } else if (bildschirm == QSize(1920, 1080)) {
        // 2.1302, 127 px left and right.
        QTest::newRow("Edit1") << "Edit1" << QRect(144, 34, 1348, 795) << 697;
        QTest::newRow("Shape1") << "Shape1" << QRect(1507, 34, 258, 258) << 23;
        QTest::newRow("Shape3") << "Shape3" << QRect(1507, 579, 258, 258) << 23;
        QTest::newRow("BitBtn2") << "BitBtn2" << QRect(1439, 852, 326, 207) << 51;
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(144, 920, 377, 53) << 23;
        QTest::newRow("Edit2") << "Edit2" << QRect(894, 835, 530, 60) << 34;
        QTest::newRow("Label1") << "Label1" << QRect(161, 1022, 456, 35) << 28;
    } else {
        QTest::newRow("no expectation for this screen") << QString() << QRect() << 0;
    }
}

void TstLauf::projektoransicht()
{
    QFETCH(QString, name);
    if (name.isEmpty())
        QFAIL(qPrintable(QStringLiteral("no expectation for a screen of %1x%2")
                             .arg(m_form->screen()->geometry().width())
                             .arg(m_form->screen()->geometry().height())));
    // The warning field stays hidden: a line edit whose text does not fit
    // keeps where it scrolled it from paint to paint, and comes back from the
    // wide field a pixel off.
    m_form->Edit1->setText(QStringLiteral("0:42"));
    const QRect fensterVorher = m_form->geometry();
    const QImage vorher = m_form->grab().toImage();

    QTest::keyClick(m_form->windowHandle(), Qt::Key_F11);
    QVERIFY(m_form->projektor()->aktiv());
    QCOMPARE(m_form->geometry(), m_form->screen()->geometry());
    layoutPruefen(*m_form);
    // The pictures are made at the scaled size: Start's runner is 20 px as laid out.
    const QPixmap &laeufer = m_form->BitBtn2->Glyph();
    QCOMPARE(qRound(laeufer.width() / laeufer.devicePixelRatio()),
             qRound(20 * m_form->projektor()->massstab()));
    QCOMPARE(laeufer.devicePixelRatio(), m_form->devicePixelRatioF());

    QTest::keyClick(m_form->windowHandle(), Qt::Key_F11);
    QVERIFY(!m_form->projektor()->aktiv());
    QCOMPARE(m_form->geometry(), fensterVorher);
    QCOMPARE(m_form->grab().toImage(), vorher);
}

void TstLauf::projektoransichtImLauf()
{
    // The same run as "work threshold = duration", in the projector view.
    Einstellungen.VorbSekunden = 1;
    Einstellungen.VorbSignalAb = 1;
    Einstellungen.ArbeitSekunden = 3;
    Einstellungen.ArbeitSignalAb = 3;
    QTest::keyClick(m_form->windowHandle(), Qt::Key_F11);
    QVERIFY(m_form->projektor()->aktiv());
    const Lauf lauf = laufen(*m_form);
    QCOMPARE(lauf.schritte, QStringList({"[0:01] y -y- W1 800", "[Los] g -y- W2 800", "[0:02] g --g W1 800",
                                         "[0:01] g --g W1 800"}));
    QCOMPARE(lauf.nachHalt, QStringLiteral("[Halt] r --g W3"));
    QCOMPARE(lauf.nachReset, QStringLiteral("[Halt] r r--"));

    // The lights stay round: the corners of their squares show the window.
    const QImage bild = m_form->screen()->grabWindow(m_form->winId()).toImage();
    const QRect licht = m_form->Shape1->geometry();
    QCOMPARE(farbBuchstabe(bild.pixel(licht.center())), 'r');
    for (const QPoint ecke : {licht.topLeft(), licht.topRight(), licht.bottomLeft(), licht.bottomRight()})
        QCOMPARE(bild.pixel(ecke), m_form->palette().color(QPalette::Window).rgb());
}

namespace {
/**
 * The first column of @p bild that blue ink covers, and the one after the
 * last, in pixels: the text over the silver field, not the gray frame.
 */
std::pair<int, int> tintenSpalten(const QImage &bild)
{
    int links = bild.width(), rechts = -1;
    for (int y = 0; y < bild.height(); ++y) {
        const auto *zeile = reinterpret_cast<const QRgb *>(bild.constScanLine(y));
        for (int x = 0; x < bild.width(); ++x) {
            const QRgb p = zeile[x];
            if (qBlue(p) - std::max(qRed(p), qGreen(p)) > 48) {
                links = std::min(links, x);
                rechts = std::max(rechts, x);
            }
        }
    }
    return {links, rechts + 1};
}

/** The columns the display's text covers as painted, in device pixels, and how wide it is painted on its own.
 */
struct Tinte
{
    int links, rechts, breite;
};

Tinte tinteDerAnzeige(TAnzeige &anzeige)
{
    const QImage bild = anzeige.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = bild.devicePixelRatio();
    const QRgb grund = anzeige.palette().color(QPalette::Base).rgb();
    const auto [links, rechts] = tintenSpalten(bild);
    // The same text in the same font, colour and pixel ratio, with room to spare.
    const QFont schrift = anzeige.malSchrift();
    const QFontMetricsF metrik(schrift);
    QImage frei((metrik.horizontalAdvance(anzeige.text()) + 2 * schrift.pixelSize()) * dpr,
                metrik.height() * 2 * dpr, QImage::Format_RGB32);
    frei.setDevicePixelRatio(dpr);
    frei.fill(grund);
    {
        QPainter maler(&frei);
        maler.setRenderHint(QPainter::TextAntialiasing);
        maler.setFont(schrift);
        maler.setPen(anzeige.palette().color(QPalette::Text));
        maler.drawText(QPointF(schrift.pixelSize(), metrik.height()), anzeige.text());
    }
    const auto [freiLinks, freiRechts] = tintenSpalten(frei);
    return {links, rechts, freiRechts - freiLinks};
}
} // namespace

void TstLauf::projektorZeigtJedenTextGanz()
{
    // The form's display cuts "10:00" to "10:0", as laid out, and the window
    // keeps it so; the projector view shows the widest text a run can make
    // whole, on every screen: its ink as wide as the text's, inside the field.
    // The display is blue, as at start.
    const QStringList texte{"10:00", "1000", "65535", "1092:15", "   999", "0:59", "Halt", "Los"};
    TAnzeige *anzeige = m_form->Edit1;
    Projektoransicht *projektor = m_form->projektor();
    for (QScreen *bildschirm : QGuiApplication::screens()) {
        const QString wo = QStringLiteral("%1 (%2x%3 at %4)")
                               .arg(bildschirm->name())
                               .arg(bildschirm->geometry().width())
                               .arg(bildschirm->geometry().height())
                               .arg(bildschirm->devicePixelRatio());
        m_form->windowHandle()->setScreen(bildschirm);
        m_form->move(bildschirm->availableGeometry().topLeft());
        QTRY_COMPARE(m_form->screen(), bildschirm);
        projektor->umschalten();
        QTRY_VERIFY(!projektor->unterwegs());
        QVERIFY2(projektor->aktiv() && m_form->geometry() == bildschirm->geometry(), qPrintable(wo));
        for (const QString &text : texte) {
            const QString was = wo + QStringLiteral(": \"%1\"").arg(text);
            anzeige->zeigen(text);
            const QFont schrift = anzeige->malSchrift();
            const Tinte tinte = tinteDerAnzeige(*anzeige);
            // As wide as painted on its own (a pixel of antialiasing either way), not cut.
            QVERIFY2(std::abs(tinte.rechts - tinte.links - tinte.breite) <= 2,
                     qPrintable(was + QStringLiteral(": %1 px of %2 shown, at %3 px")
                                          .arg(tinte.rechts - tinte.links)
                                          .arg(tinte.breite)
                                          .arg(schrift.pixelSize())));
            // Drawn smaller only where it must be, and then to fill the field.
            const int feld = qRound(anzeige->width() * anzeige->devicePixelRatioF());
            if (text == QLatin1String("Halt") || text == QLatin1String("Los"))
                QVERIFY2(schrift.pixelSize() == anzeige->font().pixelSize(), qPrintable(was));
            else if (schrift.pixelSize() < anzeige->font().pixelSize())
                QVERIFY2(tinte.rechts > feld * 0.95,
                         qPrintable(was + QStringLiteral(": ends at %1 of %2").arg(tinte.rechts).arg(feld)));
        }
        projektor->umschalten();
        QTRY_VERIFY(!projektor->unterwegs());
        anzeige->zeigen(QStringLiteral("10:00"));
        QVERIFY2(anzeige->malSchrift() == anzeige->font(), qPrintable(wo));
        const Tinte tinte = tinteDerAnzeige(*anzeige);
        QVERIFY2(tinte.rechts - tinte.links < tinte.breite - 20,
                 qPrintable(wo + QStringLiteral(": cut as laid out")));
    }
}

void TstLauf::projektorZeigtDenLaufInEinerGroesse()
{
    // A run whose first count is too wide for the field: all its counts are
    // drawn at the one size at which the widest fits, not one size for
    // "10:00" and another for "9:59".
    Einstellungen.Anzeige = anzeigeMinutenSekunden;
    Einstellungen.VorbSekunden = 600;
    Einstellungen.VorbSignalAb = 0;
    Einstellungen.ArbeitSekunden = 2;
    Einstellungen.ArbeitSignalAb = 0;
    Projektoransicht *projektor = m_form->projektor();
    projektor->umschalten();
    QTRY_VERIFY(!projektor->unterwegs());
    Aufzeichner aufzeichner;
    QMap<int, QStringList> groessen;
    aufzeichner.beiPause = [&](DWORD) {
        groessen[m_form->Edit1->malSchrift().pixelSize()] << m_form->Edit1->text();
    };
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(aufzeichner.pausen(), 600 + 1 + 1);
    QVERIFY2(groessen.size() == 1, qPrintable(QStringLiteral("%1 sizes, the first for %2")
                                                  .arg(groessen.size())
                                                  .arg(groessen.first().join(QLatin1Char(' ')).left(80))));
    QVERIFY(groessen.firstKey() < m_form->Edit1->font().pixelSize());
}

void TstLauf::f11ImLaufWartetAufHalt()
{
    Aufzeichner aufzeichner = kurzerLauf(2);
    QStringList gesehen;
    aufzeichner.beiPause = [&](DWORD) {
        if (gesehen.isEmpty()) {
            QWindow *fenster = m_form->windowHandle();
            QCoreApplication::postEvent(fenster,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier));
            QCoreApplication::postEvent(fenster,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier));
        }
        gesehen << (m_form->projektor()->aktiv() ? QStringLiteral("voll") : QStringLiteral("normal"));
    };
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(gesehen, QStringList({"normal", "normal", "normal"}));
    QVERIFY(m_form->projektor()->aktiv());
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("Halt"));
}

void TstLauf::f11VorDemStartSchaltetNichtImLauf_data()
{
    QTest::addColumn<bool>("gemeldet");
    QTest::newRow("the platform reports the switch during the run") << true;
    QTest::newRow("the platform never reports it") << false;
}

void TstLauf::f11VorDemStartSchaltetNichtImLauf()
{
    // Two presses of F11 just before Start: the first switch is under way
    // when the run begins, the second waits for it. Whether the platform
    // reports the first during the run or its deadline passes then, the
    // second acts only after the run: the run keeps the view it began in.
    QFETCH(bool, gemeldet);
    Projektoransicht *projektor = m_form->projektor();
    const QRect vorher = m_form->geometry();
    struct Verschlucker : QObject
    {
        bool eventFilter(QObject *, QEvent *event) override
        {
            return event->type() == QEvent::WindowStateChange && event->spontaneous();
        }
    } verschlucker;
    if (!gemeldet) {
        // Its reports never reach the view, and the deadline falls due at
        // the first turn of the event loop.
        auto *frist = projektor->findChild<QTimer *>(QStringLiteral("frist"));
        QVERIFY(frist);
        frist->setInterval(0);
        m_form->windowHandle()->installEventFilter(&verschlucker);
    }
    projektor->umschalten();
    projektor->umschalten();
    QVERIFY(projektor->unterwegs());
    Aufzeichner aufzeichner = kurzerLauf(2);
    QStringList gesehen;
    aufzeichner.beiPause = [&](DWORD) {
        // A pause turns the event loop for all but the user's input.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const bool voll = projektor->aktiv() && (m_form->windowState() & Qt::WindowFullScreen);
        gesehen << (voll ? QStringLiteral("voll") : QStringLiteral("normal"));
    };
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(gesehen, QStringList(3, QStringLiteral("voll")));
    QTRY_VERIFY(!projektor->unterwegs() && !projektor->aktiv());
    QVERIFY(!(m_form->windowState() & Qt::WindowFullScreen));
    QCOMPARE(m_form->geometry(), vorher);
}

void TstLauf::warnfeldNachDerProjektoransicht_data()
{
    QTest::addColumn<bool>("sichtbar");
    QTest::newRow("shown throughout") << true;
    QTest::newRow("shown after") << false;
}

void TstLauf::warnfeldNachDerProjektoransicht()
{
    // The warning field looks as before after F11 and back, its text not a
    // pixel off, whether it was shown in the projector view or not.
    QFETCH(bool, sichtbar);
    Projektoransicht *projektor = m_form->projektor();
    m_form->Edit2->setVisible(true);
    const QImage vorher = m_form->Edit2->grab().toImage();
    m_form->Edit2->setVisible(sichtbar);
    for (int i = 0; i < 2; ++i) {
        projektor->umschalten();
        QTRY_VERIFY(!projektor->unterwegs());
        if (sichtbar)
            m_form->Edit2->grab();
    }
    m_form->Edit2->setVisible(true);
    QCOMPARE(m_form->Edit2->grab().toImage(), vorher);
}

void TstLauf::bildschirmMitDemMeistenFenster_data()
{
    QTest::addColumn<QRect>("fenster");
    QTest::addColumn<int>("bildschirm");
    // Two screens side by side, the right one taller: 1024x768 and 1280x1024.
    QTest::newRow("wholly on the left") << QRect(100, 100, 790, 541) << 0;
    QTest::newRow("wholly on the right") << QRect(1200, 300, 790, 541) << 1;
    QTest::newRow("mostly on the right") << QRect(900, 100, 790, 541) << 1;
    QTest::newRow("mostly on the left") << QRect(500, 100, 790, 541) << 0;
    // Its centre on the left screen, but most of it on the right one below
    // the left screen's end.
    QTest::newRow("centre on the left, most on the right") << QRect(628, 497, 790, 541) << 1;
    QTest::newRow("on neither") << QRect(-2000, 0, 790, 541) << -1;
}

void TstLauf::bildschirmMitDemMeistenFenster()
{
    QFETCH(QRect, fenster);
    QFETCH(int, bildschirm);
    const QList<QRect> bildschirme{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)};
    QCOMPARE(Projektoransicht::bildschirmFuer(fenster, bildschirme), bildschirm);
}

void TstLauf::f11AufDemBildschirmMitDemMeistenFenster_data()
{
    QTest::addColumn<QPoint>("ort");
    QTest::addColumn<QString>("bildschirm");
    QTest::newRow("mostly on the right") << QPoint(900, 100) << "Rechts";
    QTest::newRow("mostly on the left") << QPoint(500, 100) << "Links";
    QTest::newRow("centre on the left, most on the right") << QPoint(628, 497) << "Rechts";
}

void TstLauf::f11AufDemBildschirmMitDemMeistenFenster()
{
    // F11 fills the screen that holds most of the window, and F11 back puts
    // it where it was.
    QFETCH(QPoint, ort);
    QFETCH(QString, bildschirm);
    if (QGuiApplication::screens().size() != 2)
        QSKIP("needs the two screens of bildschirme_zwei.json");
    m_form->move(ort);
    QTRY_COMPARE(m_form->frameGeometry().topLeft(), ort);
    const QRect vorher = m_form->geometry();
    Projektoransicht *projektor = m_form->projektor();
    projektor->umschalten();
    QTRY_VERIFY(!projektor->unterwegs());
    QCOMPARE(m_form->screen()->name(), bildschirm);
    QCOMPARE(m_form->geometry(), m_form->screen()->geometry());
    QCOMPARE(projektor->massstab(),
             Projektoransicht::massstabFuer(QSize(782, 507), m_form->screen()->size()));
    projektor->umschalten();
    QTRY_VERIFY(!projektor->unterwegs());
    // Back where it was, unless part of it was on no screen: then where it fits.
    QRegion flaeche;
    for (const QScreen *b : QGuiApplication::screens())
        flaeche += b->availableGeometry();
    const auto ganzSichtbar = [&flaeche](const QRect &r) { return QRegion(r).subtracted(flaeche).isEmpty(); };
    if (ganzSichtbar(QRect(ort, m_form->frameGeometry().size())))
        QCOMPARE(m_form->geometry(), vorher);
    else
        QVERIFY(m_form->screen()->availableGeometry().contains(m_form->frameGeometry()));
}

void TstLauf::f11WartetAufDasFenstersystem_data()
{
    QTest::addColumn<int>("druecke");
    for (int druecke : {1, 2, 3, 4, 9, 10})
        QTest::addRow("%d presses", druecke) << druecke;
}

void TstLauf::f11WartetAufDasFenstersystem()
{
    // The platform applies a switch only when its event comes; the presses
    // made before that wait for it, and each is one switch in its turn.
    QFETCH(int, druecke);
    Projektoransicht *projektor = m_form->projektor();
    const QRect vorher = m_form->geometry();
    const QRect bildschirm = m_form->screen()->geometry();
    for (int i = 0; i < druecke; ++i) {
        projektor->umschalten();
        // Until the platform has made the window full screen, nothing goes back.
        QVERIFY(projektor->aktiv());
        QVERIFY(projektor->unterwegs());
    }
    QTRY_VERIFY(!projektor->unterwegs());
    const bool voll = druecke % 2 == 1;
    QCOMPARE(projektor->aktiv(), voll);
    QCOMPARE(bool(m_form->windowState() & Qt::WindowFullScreen), voll);
    QCOMPARE(m_form->geometry(), voll ? bildschirm : vorher);
    if (voll) {
        projektor->umschalten();
        QTRY_VERIFY(!projektor->unterwegs());
    }
    QVERIFY(!projektor->aktiv());
    QVERIFY(!(m_form->windowState() & Qt::WindowFullScreen));
    QCOMPARE(m_form->geometry(), vorher);
    QCOMPARE(projektor->massstab(), 1.0);
}

QTEST_MAIN(TstLauf)
#include "tst_lauf.moc"
