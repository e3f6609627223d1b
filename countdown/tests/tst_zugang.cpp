// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window as assistive technology reads it: what each element is
// called and what it is, and what a run announces while it lasts. The
// interfaces are the ones a platform bridge (AT-SPI) reads; the events are
// caught where Qt hands them to it.

#include "countdown/hauptfenster.h"
#include "countdown/zugang.h"
#include "lock/passwort.h"
#include "platform/lauf.h"
#include "platform/testhilfe/aufzeichner.h"
#include "platform/testhilfe/modal.h"
#include "settings/einstelldaten.h"

#include <QAccessible>
#include <QTest>

#include <algorithm>

using namespace platform;

namespace {

/** What the display and the lights say now: "TEXT | NAME; NAME; NAME". */
QString gesagt(TmainForm &form)
{
    QStringList lichter;
    for (TShape *licht : {form.Shape1, form.Shape2, form.Shape3})
        lichter << QAccessible::queryAccessibleInterface(licht)->text(QAccessible::Name);
    return QAccessible::queryAccessibleInterface(form.Edit1)->text(QAccessible::Value) +
           QStringLiteral(" | ") + lichter.join(QStringLiteral("; "));
}

QString zustand(const char *text, const char *oben, const char *mitte, const char *unten)
{
    return QStringLiteral("%1 | Ampel oben: %2; Ampel Mitte: %3; Ampel unten: %4")
        .arg(QString::fromUtf8(text), QString::fromUtf8(oben), QString::fromUtf8(mitte),
             QString::fromUtf8(unten));
}

} // namespace

class TstZugang : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void farbNamen_data();
    void farbNamen();
    void elemente_data();
    void elemente();
    void warnungWennGezeigt();
    void lauf_data();
    void lauf();
    void aktionen_data();
    void aktionen();

private:
    TmainForm *m_form = nullptr;
};

void TstZugang::init()
{
    Einstellungen = TEinstellDaten();
    StandardWerte();
    m_form = new TmainForm;
    PasswortForm = new TPasswortForm(m_form);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TstZugang::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TstZugang::farbNamen_data()
{
    QTest::addColumn<uint>("farbe");
    QTest::addColumn<QString>("name");
    QTest::newRow("red") << uint(clRed) << "rot";
    QTest::newRow("yellow") << uint(clYellow) << "gelb";
    QTest::newRow("green") << uint(clGreen) << "grün";
    QTest::newRow("gray") << uint(clGray) << "grau";
    QTest::newRow("another") << uint(0x123456) << "#563412";
}

void TstZugang::farbNamen()
{
    QFETCH(uint, farbe);
    QFETCH(QString, name);
    QCOMPARE(farbName(farbe), name);
}

void TstZugang::elemente_data()
{
    // "" is the window itself; the value is what a text element shows.
    QTest::addColumn<QString>("objekt");
    QTest::addColumn<QAccessible::Role>("rolle");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wert");
    QTest::newRow("window") << "" << QAccessible::Window << "kreidefalter:  - - - Stoppfink - - -"
                            << "";
    QTest::newRow("display") << "Edit1" << QAccessible::EditableText << "Anzeige"
                             << "";
    QTest::newRow("top light") << "Shape1" << QAccessible::Graphic << "Ampel oben: rot"
                               << "";
    QTest::newRow("middle light") << "Shape2" << QAccessible::Graphic << "Ampel Mitte: grau"
                                  << "";
    QTest::newRow("bottom light") << "Shape3" << QAccessible::Graphic << "Ampel unten: grau"
                                  << "";
    QTest::newRow("start") << "BitBtn2" << QAccessible::Button << "Start"
                           << "";
    QTest::newRow("quit") << "BitBtn1" << QAccessible::Button << "Stoppfink beenden"
                          << "";
    QTest::newRow("settings") << "BitBtn3" << QAccessible::Button << "Einstellungen"
                              << "";
    QTest::newRow("credit line") << "Label1" << QAccessible::Link << "Stoppfink – Anleitung"
                                 << "";
}

void TstZugang::elemente()
{
    QFETCH(QString, objekt);
    QFETCH(QAccessible::Role, rolle);
    QFETCH(QString, name);
    QFETCH(QString, wert);
    QObject *ziel = objekt.isEmpty() ? static_cast<QObject *>(m_form) : m_form->findChild<QWidget *>(objekt);
    QVERIFY(ziel);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(ziel);
    QVERIFY(iface);
    QCOMPARE(iface->role(), rolle);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), wert);
    // Reached from the window, as a screen reader walks the tree.
    if (!objekt.isEmpty())
        QVERIFY(QAccessible::queryAccessibleInterface(m_form)->indexOfChild(iface) >= 0);
    // The caption keeps its spaces; only what is read leaves them out.
    QCOMPARE(m_form->BitBtn2->text(), QStringLiteral("  Start"));
}

void TstZugang::warnungWennGezeigt()
{
    Aufzeichner aufzeichner;
    Einstellungen.VorbSekunden = 1;
    Einstellungen.ArbeitSekunden = 1;
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QAccessibleInterface *anzeige = QAccessible::queryAccessibleInterface(m_form->Edit1);
    QCOMPARE(anzeige->text(QAccessible::Value), QStringLiteral("Halt"));
    QCOMPARE(anzeige->textInterface()->text(0, anzeige->textInterface()->characterCount()),
             QStringLiteral("Halt"));
    QAccessibleInterface *warnung = QAccessible::queryAccessibleInterface(m_form->Edit2);
    QVERIFY(warnung->state().invisible);
    m_form->setFocus();
    QTest::keyClick(m_form, Qt::Key_A);
    QVERIFY(m_form->Edit2->isVisible());
    QVERIFY(!warnung->state().invisible);
    QCOMPARE(warnung->text(QAccessible::Name), QStringLiteral("Warnung"));
    QCOMPARE(warnung->text(QAccessible::Value), QStringLiteral("Bitte nur eine Taste drücken!"));
}

// Qt sends accessibility events only while a platform bridge listens, which
// the offscreen platform has none of; the end-to-end test hears them. Here the
// names and values read at each pause must be what the window shows then.
void TstZugang::lauf_data()
{
    QTest::addColumn<int>("vorb");
    QTest::addColumn<int>("arbeit");
    QTest::addColumn<int>("arbeitSignal");
    QTest::addColumn<QStringList>("schritte");
    QTest::addColumn<QString>("nachHalt");
    const QString halt = zustand("Halt", "rot", "grau", "grau");
    QTest::newRow("shortest") << 1 << 1 << 3
                              << QStringList{zustand("0:01", "grau", "gelb", "grau"),
                                             zustand("Los", "grau", "gelb", "grau")}
                              << halt;
    QTest::newRow("yellow from the threshold")
        << 1 << 3 << 1
        << QStringList{zustand("0:01", "grau", "gelb", "grau"), zustand("Los", "grau", "gelb", "grau"),
                       zustand("0:02", "grau", "grau", "grün"), zustand("0:01", "grau", "gelb", "grün")}
        << halt;
    QTest::newRow("no preparation") << 0 << 2 << 3
                                    << QStringList{zustand("Los", "grau", "gelb", "grau"),
                                                   zustand("0:01", "grau", "grau", "grün")}
                                    << halt;
}

void TstZugang::lauf()
{
    QFETCH(int, vorb);
    QFETCH(int, arbeit);
    QFETCH(int, arbeitSignal);
    QFETCH(QStringList, schritte);
    QFETCH(QString, nachHalt);
    Einstellungen.VorbSekunden = static_cast<quint16>(vorb);
    Einstellungen.ArbeitSekunden = static_cast<quint16>(arbeit);
    Einstellungen.ArbeitSignalAb = static_cast<quint16>(arbeitSignal);
    QCOMPARE(gesagt(*m_form), zustand("", "rot", "grau", "grau"));
    Aufzeichner aufzeichner;
    QStringList gesehen;
    aufzeichner.beiPause = [&](DWORD) { gesehen << gesagt(*m_form); };
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(gesehen, schritte);
    QCOMPARE(gesagt(*m_form), nachHalt);
}

void TstZugang::aktionen_data()
{
    // What is used: the credit line by its action or by a click, the settings
    // button as its action clicks it (by a timer, which a pause lets through);
    // at rest or in a run's first pause.
    QTest::addColumn<QString>("weg");
    QTest::addColumn<bool>("imLauf");
    QTest::newRow("credit line's action") << "Label1 Aktion" << false;
    QTest::newRow("credit line clicked") << "Label1 Klick" << false;
    QTest::newRow("credit line's action during a run") << "Label1 Aktion" << true;
    QTest::newRow("settings button") << "BitBtn3" << false;
    QTest::newRow("settings button during a run") << "BitBtn3" << true;
}

void TstZugang::aktionen()
{
    QFETCH(QString, weg);
    QFETCH(bool, imLauf);
    QAccessibleInterface *verweis = QAccessible::queryAccessibleInterface(m_form->Label1);
    QAccessibleActionInterface *aktionen = verweis->actionInterface();
    QVERIFY(aktionen);
    QCOMPARE(aktionen->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    const auto benutzen = [&] {
        if (weg == QLatin1String("Label1 Aktion"))
            aktionen->doAction(QAccessibleActionInterface::pressAction());
        else if (weg == QLatin1String("Label1 Klick"))
            QTest::mouseClick(m_form->Label1, Qt::LeftButton);
        else
            m_form->BitBtn3->click();
    };
    // The password dialog, when it comes, is closed; noted is whether that was during the run.
    QObject bereich;
    QStringList dialoge;
    modalBeantworten(&bereich, [&](QWidget *dialog) {
        dialoge << (platform::imLauf() ? QStringLiteral("im Lauf") : QStringLiteral("danach"));
        dialog->close();
    });

    Aufzeichner aufzeichner;
    Einstellungen.VorbSekunden = 1;
    Einstellungen.ArbeitSekunden = 2;
    if (imLauf) {
        bool erste = true;
        aufzeichner.beiPause = [&](DWORD) {
            if (std::exchange(erste, false))
                benutzen();
            // The pause's own event loop: what it lets through runs now.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
        QCOMPARE(aufzeichner.pausen(), 3);
    } else {
        benutzen();
    }
    if (weg == QLatin1String("BitBtn3")) {
        QTRY_COMPARE(dialoge, QStringList{QStringLiteral("danach")});
        return;
    }
    QCoreApplication::processEvents();
    const QStringList shell = aufzeichner.aufrufe.filter(QStringLiteral("Shell open "));
    QCOMPARE(shell.size(), 1);
    // Never during the run: after its last pause.
    const QStringList &aufrufe = aufzeichner.aufrufe;
    const auto letztePause = std::find_if(aufrufe.rbegin(), aufrufe.rend(), [](const QString &a) {
        return a.startsWith(QLatin1String("Sleep "));
    });
    QVERIFY2(aufrufe.indexOf(shell[0]) > aufrufe.rend() - letztePause - 1, qPrintable(aufrufe.join(", ")));
}

QTEST_MAIN(TstZugang)
#include "tst_zugang.moc"
