// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/passwort.h"
#include "lock/passwortdatei.h"
#include "platform/testhilfe/aufzeichner.h"
#include "platform/testhilfe/layoutpruefung.h"
#include "platform/tests/fifowaechter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>
#include <QWindow>

#include <algorithm>
#include <crypt.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Drives the password dialog, the functions behind the setting file and the stoppfink-passwort
// command against a throwaway setting. Before every row init() points the global PasswortDatei
// into a fresh temporary folder, stores the password "geheim" there and builds a new dialog, so a
// row may spoil both. The dialog rows open the form without blocking, send it keys and clicks, and
// read result(): mrOk for the right password, mrCancel otherwise. The file and command rows change
// the setting and then ask passwortPruefen() what it makes of it. The macro lets the verdict stand
// as a column in the test tables.
Q_DECLARE_METATYPE(Pruefung)

class TstPasswort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void tippen_data();
    void tippen();
    void enterTasten_data();
    void enterTasten();
    void langeEingabeIstFalsch_data();
    void langeEingabeIstFalsch();
    void laengstesPasswort_data();
    void laengstesPasswort();
    void tastenKostenNichtMehr();
    void position();
    void sternImStilDerAnwendung_data();
    void sternImStilDerAnwendung();
    void schliessfeldGibtZwei();
    void escapeTutNichts();
    void jedeAnzeigeBeginntLeer();
    void nichtsBleibtNachDemEnde_data();
    void nichtsBleibtNachDemEnde();
    void layout_data();
    void layout();
    void ohneEinstellungBleibtEsZu_data();
    void ohneEinstellungBleibtEsZu();
    void einstellungMitKommentaren_data();
    void einstellungMitKommentaren();
    void befehl_data();
    void befehl();
    void zeichenWieImFeld_data();
    void zeichenWieImFeld();
    void verweisBleibt_data();
    void verweisBleibt();
    void gespeichertZuStandardkosten_data();
    void gespeichertZuStandardkosten();

private:
    // Holds the row's setting file. Assigning a new one in init() deletes the previous row's
    // folder with all it contains.
    std::unique_ptr<QTemporaryDir> m_ordner;
    std::unique_ptr<TPasswortForm> m_form;
};

namespace {

/** yescrypt's cheapest cost, for the settings the tests make themselves. */
constexpr unsigned long kBillig = 1;

/** Counts the characters the field hands its validator, and passes them on. */
class ZaehlValidator : public QValidator
{
public:
    // Takes only a borrowed pointer to the real validator; the parent alone decides how long this
    // one lives.
    ZaehlValidator(const QValidator *echt, QObject *parent) : QValidator(parent), m_echt(echt) {}
    State validate(QString &text, int &pos) const override
    {
        // Counted before the real validator runs, because that one may rewrite the text it is
        // given.
        zeichen += text.size();
        return m_echt->validate(text, pos);
    }
    // A running total, mutable because validate() is const. The cost of a single key is the
    // difference between two readings.
    mutable qsizetype zeichen = 0;

private:
    // Not owned, and has to outlive this object. QLineEdit::setValidator() does not delete the
    // validator it replaces, so the dialog's own stays usable here.
    const QValidator *m_echt;
};

} // namespace

void TstPasswort::initTestCase()
{
    // As the program does before it makes its windows.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

// Runs before each row of each test, not once per function. A failed comparison in here keeps that
// row's test from running.
void TstPasswort::init()
{
    m_ordner = std::make_unique<QTemporaryDir>();
    // The folder "etc" does not exist yet in the new temporary folder, so the next line also needs
    // passwortSetzen() to create it.
    PasswortDatei = m_ordner->filePath(QStringLiteral("etc/passwort"));
    // Hashed at the cheapest cost, since this is done for every row. Tests that look at the
    // program's own cost have to store a password anew.
    QCOMPARE(passwortSetzen(QStringLiteral("geheim"), PasswortDatei, kBillig), QString());
    m_form = std::make_unique<TPasswortForm>();
}

void TstPasswort::tippen_data()
{
    QTest::addColumn<QString>("tasten");
    QTest::addColumn<bool>("mitEnter");
    // What the field must hold after typing. It differs from the keys only where capitals were
    // typed.
    QTest::addColumn<QString>("feld");
    QTest::addColumn<int>("ergebnis");
    QTest::newRow("right, OK") << "geheim" << false << "geheim" << platform::mrOk;
    // The field turns capitals small, so "GeHEIM" arrives as "geheim" and matches the hash.
    QTest::newRow("right with capitals") << "GeHEIM" << false << "geheim" << platform::mrOk;
    QTest::newRow("right, Enter") << "geheim" << true << "geheim" << platform::mrOk;
    QTest::newRow("wrong") << "falsch" << false << "falsch" << platform::mrCancel;
    QTest::newRow("wrong, Enter") << "falsch" << true << "falsch" << platform::mrCancel;
    QTest::newRow("empty") << "" << false << "" << platform::mrCancel;
    // With the next row, shows that neither a longer entry that begins with the password nor a
    // beginning of it is enough.
    QTest::newRow("one more character") << "geheimx" << false << "geheimx" << platform::mrCancel;
    QTest::newRow("one less") << "gehei" << true << "gehei" << platform::mrCancel;
}

void TstPasswort::tippen()
{
    QFETCH(QString, tasten);
    QFETCH(bool, mitEnter);
    QFETCH(QString, feld);
    QFETCH(int, ergebnis);

    // Made before the dialog opens, so that a message box at any point of the row would be found
    // in boxen.
    Aufzeichner aufzeichner;
    // open() returns at once, where exec() would block until the dialog is closed and leave the
    // test no chance to type.
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), m_form->Edit1);
    QTest::keyClicks(m_form->Edit1, tasten);
    QCOMPARE(m_form->Edit1->text(), feld);
    // One star per character: "geheimx" has to show seven.
    QCOMPARE(m_form->Edit1->displayText(), QString(feld.size(), QLatin1Char('*')));
    if (mitEnter)
        QTest::keyClick(m_form->Edit1, Qt::Key_Return);
    else
        QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    // A wrong password closes the dialog just as the right one does; only the result tells them
    // apart.
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), ergebnis);
    QVERIFY(aufzeichner.boxen.isEmpty()); // no message on a wrong password
}

// Every way to press Enter, from the field and from the button, has to confirm the entry exactly
// once and give the verdict on it.
void TstPasswort::enterTasten_data()
{
    QTest::addColumn<bool>("aufOk"); // the OK button has the focus, else the field
    QTest::addColumn<int>("taste");
    // Key and modifiers travel as int and are turned back into their Qt types in the test.
    QTest::addColumn<int>("umschalter");
    // The text the key event carries. The rows with an empty one make sure that Enter is
    // recognised by its key code and not by a "\r".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tasten");
    QTest::addColumn<int>("ergebnis");
    const int zehner = Qt::KeypadModifier;
    QTest::newRow("field, Return") << false << int(Qt::Key_Return) << 0 << "\r"
                                   << "geheim" << platform::mrOk;
    QTest::newRow("field, keypad Enter") << false << int(Qt::Key_Enter) << zehner << "\r"
                                         << "geheim" << platform::mrOk;
    QTest::newRow("field, keypad Enter without text") << false << int(Qt::Key_Enter) << zehner << ""
                                                      << "geheim" << platform::mrOk;
    QTest::newRow("field, keypad Enter, wrong") << false << int(Qt::Key_Enter) << zehner << ""
                                                << "falsch" << platform::mrCancel;
    QTest::newRow("OK, Return") << true << int(Qt::Key_Return) << 0 << "\r"
                                << "geheim" << platform::mrOk;
    QTest::newRow("OK, Return, wrong") << true << int(Qt::Key_Return) << 0 << "\r"
                                       << "falsch" << platform::mrCancel;
    QTest::newRow("OK, keypad Enter") << true << int(Qt::Key_Enter) << zehner << "\r"
                                      << "geheim" << platform::mrOk;
    QTest::newRow("OK, keypad Enter without text") << true << int(Qt::Key_Enter) << zehner << ""
                                                   << "geheim" << platform::mrOk;
    // Key_Enter without the keypad modifier, and nothing typed: confirming an empty field counts
    // as a wrong password.
    QTest::newRow("OK, Enter, empty field") << true << int(Qt::Key_Enter) << 0 << "\r"
                                            << "" << platform::mrCancel;
}

void TstPasswort::enterTasten()
{
    QFETCH(bool, aufOk);
    QFETCH(int, taste);
    QFETCH(int, umschalter);
    QFETCH(QString, text);
    QFETCH(QString, tasten);
    QFETCH(int, ergebnis);

    Aufzeichner aufzeichner;
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClicks(m_form->Edit1, tasten);
    QWidget *ziel = m_form->Edit1;
    if (aufOk) {
        // Reaches the button as a user would. This relies on the button following the field in the
        // tab order, which layout() checks.
        QTest::keyClick(m_form->Edit1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_form->BitBtn1);
        ziel = m_form->BitBtn1;
    }
    const auto code = static_cast<Qt::Key>(taste);
    const auto mods = Qt::KeyboardModifiers(umschalter);
    // Sent as raw events because the row chooses the event's text itself; keyClick() would fill it
    // in from the key.
    QTest::sendKeyEvent(QTest::Press, ziel, code, text, mods);
    QTest::sendKeyEvent(QTest::Release, ziel, code, text, mods);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), ergebnis);
    QVERIFY(aufzeichner.boxen.isEmpty());
}

// Entries that cannot be any password have to come out as wrong, without a message about the
// setting.
void TstPasswort::langeEingabeIstFalsch_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::newRow("512 characters") << QString(512, QLatin1Char('a'));
    QTest::newRow("1000 characters") << QString(1000, QLatin1Char('a'));
    QTest::newRow("10 000 characters") << QString(10000, QLatin1Char('a'));
    // 6 + 506 = 512 characters, one byte over the limit, beginning with the right password: an
    // entry cut short must not pass for it.
    QTest::newRow("the password and more, 512 in all")
        << QStringLiteral("geheim") + QString(506, QLatin1Char('a'));
    // Only 256 characters, but each takes two bytes in UTF-8, which makes 512: the limit counts
    // bytes.
    QTest::newRow("512 bytes of umlauts") << QString(256, QChar(0xE4));
    // Read as a C string this would end at the NUL and leave "geheim", the right password. It has
    // to be wrong all the same.
    QTest::newRow("the password, a NUL and more")
        << QStringLiteral("geheim") + QChar(0) + QStringLiteral("x");
}

void TstPasswort::langeEingabeIstFalsch()
{
    QFETCH(QString, eingabe);
    // The function is asked first with the whole entry, since the field may keep only the start of
    // it.
    QCOMPARE(passwortPruefen(eingabe), Pruefung::Falsch);

    Aufzeichner aufzeichner;
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // QTest types ASCII only, and no key types a NUL: those are pasted.
    if (eingabe.contains(QChar(0)) || eingabe.contains(QChar(0xE4)))
        m_form->Edit1->insert(eingabe);
    else
        QTest::keyClicks(m_form->Edit1, eingabe);
    // The field has to keep at least one character more than the longest password. Were 600
    // characters cut to 511, a wrong entry could turn into a right one; at 512 it stays too long.
    // Shorter entries, such as the one with the NUL, must be there in full.
    QVERIFY(m_form->Edit1->text().startsWith(eingabe.left(kPasswortHoechstens + 1)));
    QTest::keyClick(m_form->Edit1, Qt::Key_Return);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), platform::mrCancel);
    QVERIFY(aufzeichner.boxen.isEmpty()); // a wrong password, not a missing setting
}

void TstPasswort::laengstesPasswort_data()
{
    QTest::addColumn<int>("laenge"); // typed: that many "a"
    QTest::addColumn<int>("ergebnis");
    QTest::newRow("exactly") << kPasswortHoechstens << platform::mrOk;
    // 512 typed against a stored 511: this gives mrCancel only if the field keeps the 512th
    // character.
    QTest::newRow("one more") << kPasswortHoechstens + 1 << platform::mrCancel;
    QTest::newRow("far more") << 2000 << platform::mrCancel;
    QTest::newRow("one less") << kPasswortHoechstens - 1 << platform::mrCancel;
}

// Stores the longest password allowed, tries two that are too long, and then types entries around
// the limit into the dialog.
void TstPasswort::laengstesPasswort()
{
    QFETCH(int, laenge);
    QFETCH(int, ergebnis);
    const QString laengstes(kPasswortHoechstens, QLatin1Char('a'));
    QCOMPARE(passwortSetzen(laengstes, PasswortDatei, kBillig), QString());
    const QString zuLang = QStringLiteral("höchstens 511 Bytes");
    QVERIFY(passwortSetzen(laengstes + QLatin1Char('a')).contains(zuLang));
    // 256 umlauts are 512 bytes, so they are refused although they are far fewer than 511
    // characters.
    QVERIFY(passwortSetzen(QString(256, QChar(0xE4))).contains(zuLang));
    // The two refused calls must have left the stored password of 511 bytes in place.
    QCOMPARE(passwortPruefen(laengstes), Pruefung::Richtig);

    Aufzeichner aufzeichner;
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClicks(m_form->Edit1, QString(laenge, QLatin1Char('a')));
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_form->result(), ergebnis);
    QVERIFY(aufzeichner.boxen.isEmpty());
}

void TstPasswort::tastenKostenNichtMehr()
{
    // At every key the field lays out its whole "*" echo and hands its whole
    // text to the validator: nearly all a key costs. So the characters they
    // handle per key must stop growing, however much has been typed.
    auto *zaehler = new ZaehlValidator(m_form->Edit1->validator(), m_form->Edit1);
    // The counter stands in front of the dialog's own validator, which still decides. It is a
    // child of the field and goes with it.
    m_form->Edit1->setValidator(zaehler);
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QList<qsizetype> validiert;
    QList<qsizetype> angezeigt;
    for (int i = 0; i < 10000; ++i) {
        const qsizetype vorher = zaehler->zeichen;
        // Even rounds type a capital K, odd ones a small a, so the capitals have to be turned
        // small all the way through.
        QTest::keyClick(m_form->Edit1, i % 2 ? 'a' : 'K', i % 2 ? Qt::NoModifier : Qt::ShiftModifier);
        // The growth of the total during this one key, which is the number of characters validated
        // for it.
        validiert << zaehler->zeichen - vorher;
        angezeigt << m_form->Edit1->displayText().size();
    }
    // The largest value in the half-open range from von to bis. The range must not be empty, or
    // the end iterator would be dereferenced.
    const auto meiste = [](const QList<qsizetype> &jeTaste, int von, int bis) {
        return *std::max_element(jeTaste.cbegin() + von, jeTaste.cbegin() + bis);
    };
    // The last thousand keys cost no more than the first thousand.
    QVERIFY2(meiste(validiert, 9000, 10000) <= meiste(validiert, 0, 1000),
             qPrintable(QStringLiteral("validated per key: %1 late, %2 early")
                            .arg(meiste(validiert, 9000, 10000))
                            .arg(meiste(validiert, 0, 1000))));
    QVERIFY2(meiste(angezeigt, 9000, 10000) <= meiste(angezeigt, 0, 1000),
             qPrintable(QStringLiteral("laid out per key: %1 late, %2 early")
                            .arg(meiste(angezeigt, 9000, 10000))
                            .arg(meiste(angezeigt, 0, 1000))));
    // Still every capital turned small, and every character shown as "*".
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("ka").repeated((kPasswortHoechstens + 1) / 2));
    // The field stops at 511 + 1 = 512 characters, that is 256 pairs of "ka", although 10 000 keys
    // were sent.
    QCOMPARE(m_form->Edit1->displayText(), QString(kPasswortHoechstens + 1, QLatin1Char('*')));
    m_form->done(platform::mrCancel);
}

void TstPasswort::position()
{
    QWidget haupt;
    haupt.setGeometry(150, 100, 500, 400);
    haupt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&haupt));
    // Declared after its parent window, so it is destroyed first. The other way round the parent
    // would delete a child that lives on the stack.
    TPasswortForm form(&haupt);

    // Centred on the main window the first time.
    form.open();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint abstand = form.frameGeometry().center() - haupt.frameGeometry().center();
    // One pixel of play in each direction, because the centre of a frame with an even width or
    // height is rounded to whole pixels.
    QVERIFY2(qAbs(abstand.x()) <= 1 && qAbs(abstand.y()) <= 1,
             qPrintable(QStringLiteral("%1, %2 off the centre").arg(abstand.x()).arg(abstand.y())));

    // Dragged away by the user: a move through the window system, not move().
    const QPoint gezogen(40, 50);
    form.windowHandle()->setFramePosition(gezogen);
    // The window system carries out the move in its own time, so the position is polled until it
    // arrives.
    QTRY_COMPARE(form.frameGeometry().topLeft(), gezogen);
    form.done(platform::mrCancel);

    // Later showings come back there, even when the main window has moved since.
    haupt.move(200, 150);
    // Twice, to catch a position that creeps a little with every showing, for instance by the
    // width of the frame.
    for (int mal = 0; mal < 2; ++mal) {
        form.open();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.frameGeometry().topLeft(), gezogen);
        form.done(platform::mrCancel);
    }

    // Left where the screen no longer reaches (it has shrunk since): the next
    // showing is on the main window's centre again, wholly on the screen.
    form.open();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Read while the dialog is on the screen; the same rectangle later decides whether it is
    // wholly visible again.
    const QRect frei = form.screen()->availableGeometry();
    // The top left corner is still on the screen, but only 100 by 60 pixels are left to the right
    // and below. The dialog is larger than that, so part of it sticks out.
    const QPoint draussen = frei.bottomRight() - QPoint(100, 60);
    form.windowHandle()->setFramePosition(draussen);
    QTRY_COMPARE(form.frameGeometry().topLeft(), draussen);
    form.done(platform::mrCancel);
    form.open();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint wieder = form.frameGeometry().center() - haupt.frameGeometry().center();
    QVERIFY2(qAbs(wieder.x()) <= 1 && qAbs(wieder.y()) <= 1,
             qPrintable(QStringLiteral("%1, %2 off the centre").arg(wieder.x()).arg(wieder.y())));
    // Being centred is not enough: the whole frame, title bar included, has to lie within the
    // usable area.
    QVERIFY(frei.contains(form.frameGeometry()));
    form.done(platform::mrCancel);
}

void TstPasswort::sternImStilDerAnwendung_data()
{
    QTest::addColumn<bool>("nachher"); // the application's style is set after the dialog was made
    QTest::newRow("style set before") << false;
    QTest::newRow("style set after") << true;
}

void TstPasswort::sternImStilDerAnwendung()
{
    QFETCH(bool, nachher);
    const QString vorher = QApplication::style()->name();
    // Restores the style even when a comparison fails and returns early; otherwise the later tests
    // would run in the wrong one.
    const auto zurueck = qScopeGuard([vorher] { QApplication::setStyle(vorher); });
    // A style other than the desktop's default, which the field would otherwise be drawn with.
    const QString stil = QStringLiteral("Windows");
    if (!nachher)
        QApplication::setStyle(stil);
    TPasswortForm form;
    // The dialog exists already at this point, so it has to follow a style that is changed
    // afterwards.
    if (nachher)
        QApplication::setStyle(stil);
    QCOMPARE(QApplication::style()->name(), stil.toLower());

    form.Edit1->setText(QStringLiteral("abc"));
    QCOMPARE(form.Edit1->displayText(), QStringLiteral("***"));
    // Drawn as the application draws its own field showing "***".
    QLineEdit vorbild;
    // Same font, size and text as the dialog's field, so that only the way the stars are drawn can
    // make the pictures differ.
    vorbild.setFont(form.Edit1->font());
    vorbild.resize(form.Edit1->size());
    vorbild.setText(QStringLiteral("***"));
    const auto bild = [](QWidget *feld) {
        // Brought to one pixel format, so that the comparison is about the pixels alone.
        return feld->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    QCOMPARE(bild(form.Edit1), bild(&vorbild));
}

// The right password is typed but never confirmed. Closing the window must count as cancelling and
// not as an entry to check.
void TstPasswort::schliessfeldGibtZwei()
{
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClicks(m_form->Edit1, QStringLiteral("geheim"));
    m_form->close();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), platform::mrCancel);
}

void TstPasswort::escapeTutNichts()
{
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClick(m_form->Edit1, Qt::Key_Escape);
    // Sent to the dialog itself as well, since QDialog by default rejects on Escape, whichever
    // child the key came through.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    m_form->done(platform::mrCancel);
}

// The same form object is opened twice. What was typed before it was closed must not be there the
// second time, and the focus is back in the field.
void TstPasswort::jedeAnzeigeBeginntLeer()
{
    m_form->open();
    QTest::keyClicks(m_form->Edit1, QStringLiteral("geh"));
    m_form->close();
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(m_form->Edit1->text(), QString());
    QCOMPARE(QApplication::focusWidget(), m_form->Edit1);
    m_form->done(platform::mrCancel);
}

void TstPasswort::nichtsBleibtNachDemEnde_data()
{
    QTest::addColumn<QStringList>("tasten"); // typed with a backspace between them
    QTest::addColumn<QString>("ende");       // "ok" the button, "enter" the key, "schliessen" the close box
    QTest::addColumn<int>("ergebnis");
    const QStringList richtig{QStringLiteral("geheim")};
    QTest::newRow("right, OK") << richtig << "ok" << platform::mrOk;
    QTest::newRow("right, Enter") << richtig << "enter" << platform::mrOk;
    QTest::newRow("wrong, OK") << QStringList{QStringLiteral("geheix")} << "ok" << platform::mrCancel;
    QTest::newRow("right, then the close box") << richtig << "schliessen" << platform::mrCancel;
    QTest::newRow("typed, mended, then OK")
        << QStringList{QStringLiteral("gehex"), QStringLiteral("im")} << "ok" << platform::mrOk;
}

void TstPasswort::nichtsBleibtNachDemEnde()
{
    // The dialog stays hidden until the program ends: neither the field nor
    // its undo steps may hold what was typed once a showing is over.
    QFETCH(QStringList, tasten);
    QFETCH(QString, ende);
    QFETCH(int, ergebnis);
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    for (qsizetype i = 0; i < tasten.size(); ++i) {
        if (i > 0)
            QTest::keyClick(m_form->Edit1, Qt::Key_Backspace);
        QTest::keyClicks(m_form->Edit1, tasten[i]);
    }
    QVERIFY(!m_form->Edit1->text().isEmpty());
    if (ende == QLatin1String("ok"))
        QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    else if (ende == QLatin1String("enter"))
        QTest::keyClick(m_form->Edit1, Qt::Key_Return);
    else
        QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), ergebnis);
    QCOMPARE(m_form->Edit1->text(), QString());
    // The field offers no undo while it hides its text; shown, it would.
    m_form->Edit1->setEchoMode(QLineEdit::Normal);
    for (int schritt = 0; schritt < 20; ++schritt) {
        m_form->Edit1->undo();
        QCOMPARE(m_form->Edit1->text(), QString());
    }
    for (int schritt = 0; schritt < 20; ++schritt) {
        m_form->Edit1->redo();
        QCOMPARE(m_form->Edit1->text(), QString());
    }
}

void TstPasswort::layout_data()
{
    // Stands where the other tables add their columns, so it has to come before the first row.
    layoutSpalten();
    QTest::newRow("Label1") << "Label1" << QRect(16, 16, 172, 16) << 13;
    QTest::newRow("Edit1") << "Edit1" << QRect(152, 40, 121, 28) << 16;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(216, 88, 129, 25) << 11;
}

void TstPasswort::layout()
{
    layoutPruefen(*m_form);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Passwort-Eingabe"));
    QCOMPARE(m_form->Label1->text(), QStringLiteral("Geben Sie das Passwort ein!"));
    // enterTasten() depends on this order when it presses Tab to reach the button.
    QCOMPARE(m_form->Edit1->nextInFocusChain(), m_form->BitBtn1);
    // With no default button, QDialog has none to press on Enter. The Enter keys tried in
    // enterTasten() must therefore be handled by the dialog's own code.
    QVERIFY(!m_form->BitBtn1->autoDefault() && !m_form->BitBtn1->isDefault());
}

// Each row spoils the setting in one way and names the verdict and message expected. In none of
// them may the dialog let the user through.
void TstPasswort::ohneEinstellungBleibtEsZu_data()
{
    // How the setting is made: "-" no file, "inhalt" a file holding the bytes,
    // "fifo", "ordner" a folder, "geraet" a link to a device, "schleife" a loop
    // of links, "gesperrt" a file the user may not read, "lesefehler" a
    // regular file whose reading fails.
    QTest::addColumn<QString>("art");
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<Pruefung>("pruefung");
    // The table is filled before init() makes the row's folder, so the path is not known yet; the
    // test puts it in place of %1.
    QTest::addColumn<QString>("meldung"); // how the message begins

    const QString keines = QStringLiteral("Es ist kein Passwort eingerichtet.");
    const QString unverstanden =
        QStringLiteral("Das Passwort kann nicht geprüft werden: Stoppfink versteht den Inhalt von ");
    const QString unlesbar =
        QStringLiteral("Das Passwort kann nicht geprüft werden: %1 lässt sich nicht lesen (");
    const QString keineDatei =
        QStringLiteral("Das Passwort kann nicht geprüft werden: %1 ist keine gewöhnliche Datei.");
    // Ends with a line break, so that hash + hash makes two lines and not one long one.
    const QByteArray hash = "$y$j9T$F5Jx5fExrKuPp53xLKQ..1$X3DX6M94c7o7TrM3Nc1bfWkYqkuVU9zjx1n/pLnJ3G5\n";
    const auto nicht = Pruefung::NichtEingerichtet;
    const auto lesen = Pruefung::NichtLesbar;
    const auto verstehen = Pruefung::NichtVerstanden;
    QTest::newRow("no file") << "-" << QByteArray() << nicht << keines;
    QTest::newRow("empty file") << "inhalt" << QByteArray() << nicht << keines;
    // A line holding nothing but spaces counts as blank.
    QTest::newRow("only comments and blank lines")
        << "inhalt" << QByteArray("# Stoppfink\n\n  \n#\n") << nicht << keines;
    // The password "geheim" in clear text is what the test enters, and it must still not match.
    QTest::newRow("clear text is no hash") << "inhalt" << QByteArray("geheim\n") << verstehen << unverstanden;
    QTest::newRow("broken hash") << "inhalt" << QByteArray("$y$kaputt\n") << verstehen << unverstanden;
    QTest::newRow("two hashes") << "inhalt" << hash + hash << verstehen << unverstanden;
    QTest::newRow("a hash and a line more") << "inhalt" << hash + "geheim\n" << verstehen << unverstanden;
    // The length is given because the literal holds a NUL: 6 characters before it, the NUL itself,
    // 23 after it and the line break make 31. Without it the array would end at the NUL.
    QTest::newRow("a hash with a NUL")
        << "inhalt" << QByteArray("$y$j9T\0$F5Jx5fExrKuPp53xLKQ..1\n", 31) << verstehen << unverstanden;
    // 4095 signs and a line break fill exactly 4096 bytes, so the hash starts right behind them.
    // The verdict must not be that no password is set up.
    QTest::newRow("a hash behind 4 KiB of comments")
        << "inhalt" << QByteArray(4095, '#') + "\n" + hash << verstehen << unverstanden;
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << lesen << keineDatei;
    QTest::newRow("a folder") << "ordner" << QByteArray() << lesen << keineDatei;
    // The link is followed, and what counts is the kind of thing it leads to.
    QTest::newRow("a link to a device") << "geraet" << QByteArray() << lesen << keineDatei;
    QTest::newRow("a loop of links") << "schleife" << QByteArray() << lesen << unlesbar;
    QTest::newRow("not readable for the user") << "gesperrt" << hash << lesen << unlesbar;
    QTest::newRow("a read error") << "lesefehler" << QByteArray() << lesen << unlesbar;
}

namespace {

/**
 * Takes the current thread's right to read what it may not (root's
 * CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH) while it lives, so that a file's
 * permissions bind a test run as root as they bind a user.
 */
class OhneLeserecht
{
public:
    // On failure m_gesetzt stays false and the destructor leaves the rights alone. Only the
    // calling thread is changed.
    OhneLeserecht()
    {
        if (::syscall(SYS_capget, &m_kopf, m_vorher) != 0)
            return;
        // This version of the interface spreads the capability bits over two 32-bit words, so both
        // are read and written back together.
        __user_cap_data_struct ohne[2] = {m_vorher[0], m_vorher[1]};
        // Only the effective set is reduced. The rights stay in the permitted set, and that is
        // what allows the destructor to raise them again.
        for (const int recht : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            ohne[CAP_TO_INDEX(recht)].effective &= ~CAP_TO_MASK(recht);
        m_gesetzt = ::syscall(SYS_capset, &m_kopf, ohne) == 0;
    }
    ~OhneLeserecht()
    {
        if (m_gesetzt)
            ::syscall(SYS_capset, &m_kopf, m_vorher);
    }
    // Not copyable, because a copy would put the old rights back a second time, at its own end.
    OhneLeserecht(const OhneLeserecht &) = delete;
    OhneLeserecht &operator=(const OhneLeserecht &) = delete;
    bool gesetzt() const { return m_gesetzt; }

private:
    // The 0 is the thread id and stands for the calling thread.
    __user_cap_header_struct m_kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_vorher[2] = {};
    bool m_gesetzt = false;
};

} // namespace

// Replaces the good setting from init() by the one the row describes, then asks passwortPruefen()
// and the dialog, which have to agree.
void TstPasswort::ohneEinstellungBleibtEsZu()
{
    QFETCH(QString, art);
    QFETCH(QByteArray, inhalt);
    QFETCH(Pruefung, pruefung);
    QFETCH(QString, meldung);
    meldung.replace(QLatin1String("%1"), PasswortDatei);
    const QByteArray name = QFile::encodeName(PasswortDatei);
    QVERIFY(QFile::remove(PasswortDatei));
    if (art == QLatin1String("inhalt") || art == QLatin1String("gesperrt")) {
        QFile datei(PasswortDatei);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        // Written while the file still has its permissions. Taking them away afterwards does not
        // affect the handle that is already open.
        datei.write(inhalt);
        // As a root-only file is to a user: the test's own file, readable by no one.
        if (art == QLatin1String("gesperrt"))
            QVERIFY(datei.setPermissions(QFileDevice::Permissions()));
    } else if (art == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
    } else if (art == QLatin1String("ordner")) {
        QVERIFY(QDir().mkdir(PasswortDatei));
    } else if (art == QLatin1String("geraet")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), PasswortDatei));
    } else if (art == QLatin1String("schleife")) {
        // A link to itself: opening it fails because the chain of links never ends.
        QVERIFY(QFile::link(PasswortDatei, PasswortDatei));
    } else if (art == QLatin1String("lesefehler")) {
        // A regular file to stat, whose reading at its start fails: nothing is mapped at address 0.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), PasswortDatei));
    }
    // The first call removes a folder, the second a file, FIFO or link. As the guard is declared
    // before the watcher and the dropped rights, it runs after both are gone.
    const auto aufraeumen = qScopeGuard([] {
        QDir(PasswortDatei).removeRecursively();
        QFile::remove(PasswortDatei);
    });
    // A reader of the FIFO would get an empty file at once, and is noticed.
    std::unique_ptr<FifoWaechter> waechter;
    if (art == QLatin1String("fifo"))
        waechter = std::make_unique<FifoWaechter>(name);
    std::unique_ptr<OhneLeserecht> ohneRecht;
    if (art == QLatin1String("gesperrt")) {
        ohneRecht = std::make_unique<OhneLeserecht>();
        // access() would ask with the permitted rights, not the effective ones.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        // The file opens in spite of its permissions, so the row could not show what happens to a
        // user who may not read it.
        if (fd >= 0) {
            ::close(fd);
            QSKIP("This test cannot give up the right to read any file.");
        }
    }

    QString text;
    QCOMPARE(passwortPruefen(QStringLiteral("geheim"), PasswortDatei, &text), pruefung);
    QVERIFY2(text.startsWith(meldung), qPrintable(text));
    // Asked again with the default file, no message pointer and an empty entry: the state of the
    // setting comes before any verdict on the entry.
    QCOMPARE(passwortPruefen(QString()), pruefung);

    Aufzeichner aufzeichner;
    m_form->open();
    // The right password for the setting that was there before, so only the spoiled file can be
    // the reason for the refusal.
    QTest::keyClicks(m_form->Edit1, QStringLiteral("geheim"));
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_form->result(), platform::mrCancel);
    QCOMPARE(aufzeichner.boxen.size(), 1);
    QCOMPARE(aufzeichner.boxen[0].art, platform::BoxArt::Fehler);
    // The dialog shows the text of passwortPruefen() unchanged, in a single error box.
    QCOMPARE(aufzeichner.boxen[0].text, text);
    // Every message names the command that mends it, with the file.
    QVERIFY(text.endsWith(QLatin1String(" (als root):\rstoppfink-passwort ") + PasswortDatei));
    // Neither the function nor the dialog may open the FIFO. A plain blocking open would wait
    // until somebody writes to it, and the program would hang.
    if (waechter)
        QVERIFY(!waechter->geoeffnet());
}

void TstPasswort::einstellungMitKommentaren_data()
{
    // The file as stoppfink-passwort writes it, as an administrator may annotate it, or a link to it.
    QTest::addColumn<QByteArray>("davor");
    QTest::addColumn<QByteArray>("danach");
    QTest::addColumn<bool>("verweis");
    QTest::newRow("as written") << QByteArray() << QByteArray() << false;
    QTest::newRow("a comment after it") << QByteArray() << QByteArray("# gesetzt am 1. Dezember\n") << false;
    QTest::newRow("comments and blank lines around it, CRLF")
        << QByteArray("# Stoppfink\r\n\r\n") << QByteArray("\r\n#\r\n") << false;
    QTest::newRow("a link to it") << QByteArray() << QByteArray() << true;
}

void TstPasswort::einstellungMitKommentaren()
{
    QFETCH(QByteArray, davor);
    QFETCH(QByteArray, danach);
    QFETCH(bool, verweis);
    QFile datei(PasswortDatei);
    QVERIFY(datei.open(QIODevice::ReadOnly));
    // The hash that init() stored, with its line break, so that it can be put back between other
    // lines.
    const QByteArray hash = datei.readAll();
    datei.close();
    QString ziel = PasswortDatei;
    if (verweis) {
        ziel = m_ordner->filePath(QStringLiteral("verwaltet/passwort"));
        QVERIFY(QDir().mkpath(QFileInfo(ziel).path()));
        // The file moves to another folder and a link takes its old place, so PasswortDatei now
        // names the link.
        QVERIFY(QFile::rename(PasswortDatei, ziel));
        QVERIFY(QFile::link(ziel, PasswortDatei));
    }
    QFile neu(ziel);
    QVERIFY(neu.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Where the row uses CRLF, the hash line gets the same ending, as if an editor had converted
    // the whole file.
    neu.write(davor + (davor.contains('\r') ? hash.trimmed() + "\r\n" : hash) + danach);
    neu.close();

    QString meldung;
    QCOMPARE(passwortPruefen(QStringLiteral("geheim"), PasswortDatei, &meldung), Pruefung::Richtig);
    QCOMPARE(passwortPruefen(QStringLiteral("falsch"), PasswortDatei, &meldung), Pruefung::Falsch);
    // Neither a right nor a wrong password sets the message; it is for cases without an answer.
    QCOMPARE(meldung, QString());
}

void TstPasswort::befehl_data()
{
    QTest::addColumn<QByteArray>("eingabe");
    QTest::addColumn<bool>("mitDatei"); // a setting is there beforehand
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("small letters") << QByteArray("kreide\n") << true << 0 << "gesetzt";
    QTest::newRow("no newline at the end") << QByteArray("kreide") << true << 0 << "gesetzt";
    QTest::newRow("first setting") << QByteArray("kreide\n") << false << 0 << "gesetzt";
    QTest::newRow("umlauts in UTF-8") << QByteArray("kr\xC3\xA4ide\n") << true << 0 << "gesetzt";
    QTest::newRow("511 bytes") << QByteArray(511, 'a') << true << 0 << "gesetzt";
    QTest::newRow("capitals are refused") << QByteArray("Kreide\n") << true << 1 << "Großbuchstaben";
    QTest::newRow("empty is refused") << QByteArray("\n") << true << 1 << "leer";
    QTest::newRow("nothing at all") << QByteArray() << true << 1 << "leer";
    QTest::newRow("512 bytes are refused") << QByteArray(512, 'a') << true << 1 << "höchstens 511 Bytes";
    const QString utf8 = QStringLiteral("kein gültiger UTF-8-Text");
    QTest::newRow("Latin-1 is refused") << QByteArray("kr\xE4ide\n") << true << 1 << utf8;
    QTest::newRow("Latin-1, no setting yet") << QByteArray("kr\xE4ide\n") << false << 1 << utf8;
    QTest::newRow("cut-off UTF-8 is refused") << QByteArray("kreide\xC3\n") << true << 1 << utf8;
    QTest::newRow("a lone continuation byte") << QByteArray("\x80kreide\n") << true << 1 << utf8;
    QTest::newRow("an overlong encoding") << QByteArray("\xC0\xAFkreide\n") << true << 1 << utf8;
    QTest::newRow("an encoded surrogate") << QByteArray("\xED\xA0\x80kreide\n") << true << 1 << utf8;
    QTest::newRow("a NUL byte is refused") << QByteArray("krei\0de\n", 8) << true << 1 << "Nullzeichen";
    QTest::newRow("a NUL byte, no setting yet") << QByteArray("krei\0de\n", 8) << false << 1 << "Nullzeichen";
    QTest::newRow("only a NUL byte") << QByteArray("\0", 1) << true << 1 << "Nullzeichen";
    // What the field cannot take cannot be the password: control characters,
    // as an arrow key's escape sequence brings them, and line breaks.
    const QString steuer = QStringLiteral("keine Steuerzeichen");
    QTest::newRow("a TAB is refused") << QByteArray("krei\tde\n") << true << 1 << steuer;
    QTest::newRow("a DEL is refused") << QByteArray("kreide\x7F\n") << true << 1 << steuer;
    QTest::newRow("an arrow key's ESC [ A") << QByteArray("kreide\x1B[A\n") << true << 1 << steuer;
    QTest::newRow("an ESC alone") << QByteArray("kreide\x1B\n") << true << 1 << steuer;
    QTest::newRow("a backspace, no setting yet") << QByteArray("kreidx\bde\n") << false << 1 << steuer;
    QTest::newRow("a C1 control (U+0085)") << QByteArray("kreide\xC2\x85\n") << true << 1 << steuer;
    QTest::newRow("a line separator (U+2028)")
        << QByteArray("krei\342\200\250de\n") << true << 1 << "Zeilenumbruch";
    QTest::newRow("an inner CR") << QByteArray("krei\rde\n") << true << 1 << "Zeilenumbruch";
    // Nor a character the field drops as it is typed.
    const QString frei = QStringLiteral("kein Zeichen, das Unicode nicht vergibt");
    QTest::newRow("an unassigned U+0378") << QByteArray("krei\xCD\xB8"
                                                        "de\n")
                                          << true << 1 << frei;
    QTest::newRow("a noncharacter U+FFFF") << QByteArray("kreide\xEF\xBF\xBF\n") << true << 1 << frei;
    QTest::newRow("U+FFFF, no setting yet") << QByteArray("\xEF\xBF\xBFkreide\n") << false << 1 << frei;
    QTest::newRow("unassigned in plane 5") << QByteArray("kreide\xF1\x80\x80\x80\n") << true << 1 << frei;
    QTest::newRow("private use U+E000") << QByteArray("kreide\xEE\x80\x80\n") << true << 0 << "gesetzt";
    QTest::newRow("an emoji") << QByteArray("kreide\xF0\x9F\x98\x80\n") << true << 0 << "gesetzt";
    // A joiner is a format character, which the field takes.
    QTest::newRow("a zero-width joiner") << QByteArray("krei\342\200\215de\n") << true << 0 << "gesetzt";
}

void TstPasswort::befehl()
{
    QFETCH(QByteArray, eingabe);
    QFETCH(bool, mitDatei);
    QFETCH(int, code);
    QFETCH(QString, meldung);

    if (!mitDatei)
        QVERIFY(QFile::remove(PasswortDatei));
    const QByteArray vorher = [] {
        QFile f(PasswortDatei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QProcess befehl;
    befehl.start(QStringLiteral(STOPPFINK_PASSWORT_BEFEHL), {PasswortDatei});
    QVERIFY(befehl.waitForStarted());
    befehl.write(eingabe);
    befehl.closeWriteChannel();
    QVERIFY(befehl.waitForFinished(20000));
    QCOMPARE(befehl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(befehl.exitCode(), code);
    const QString fehlerausgabe = QString::fromUtf8(befehl.readAllStandardError());
    QVERIFY2(fehlerausgabe.contains(meldung), qPrintable(fehlerausgabe));

    QFile datei(PasswortDatei);
    if (code != 0) {
        // A refused password changes nothing, and makes no setting where there was none.
        QCOMPARE(datei.exists(), mitDatei);
        if (mitDatei) {
            QVERIFY(datei.open(QIODevice::ReadOnly));
            QCOMPARE(datei.readAll(), vorher);
        }
        return;
    }
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QByteArray inhalt = datei.readAll();
    const QString passwort = QString::fromUtf8(eingabe.endsWith('\n') ? eingabe.chopped(1) : eingabe);
    QVERIFY(!inhalt.contains(passwort.toUtf8()));
    QVERIFY(inhalt.startsWith("$y$"));
    QCOMPARE(passwortPruefen(passwort), Pruefung::Richtig);
    QCOMPARE(passwortPruefen(QStringLiteral("geheim")), Pruefung::Falsch);
    QCOMPARE(passwortPruefen(passwort + QLatin1Char(' ')), Pruefung::Falsch);
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(PasswortDatei).constData(), &info), 0);
    // Kept from other accounts: the helper's group may read it where the
    // command could give it that group, else the owner alone.
    const group *gruppe = ::getgrnam(kPasswortGruppe);
    if (gruppe && info.st_gid == gruppe->gr_gid)
        QCOMPARE(info.st_mode & 0777, 0640u);
    else
        QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(info.st_uid, ::geteuid());
    // Salted: the same password gives another hash. At the command's own
    // cost, so that nothing but the salt can make them differ.
    QVERIFY(passwortHash(passwort) != inhalt.trimmed());
}

void TstPasswort::zeichenWieImFeld_data()
{
    // What a key puts into the field, against what the command lets a
    // password hold. A key's text is one character, so is each row.
    QTest::addColumn<uint>("zeichen");
    QTest::addColumn<bool>("feld");   // the field keeps it when a key types it
    QTest::addColumn<bool>("befehl"); // the command takes it into a password
    QTest::addColumn<QString>("meldung");
    const QString gut;
    const QString steuer = QStringLiteral("keine Steuerzeichen");
    const QString frei = QStringLiteral("kein Zeichen, das Unicode nicht vergibt");
    const QString halb = QStringLiteral("keine halbe UTF-16-Folge");
    QTest::newRow("a") << 0x61u << true << true << gut;
    QTest::newRow("a-umlaut") << 0xE4u << true << true << gut;
    QTest::newRow("space") << 0x20u << true << true << gut;
    QTest::newRow("no-break space") << 0xA0u << true << true << gut;
    QTest::newRow("Greek small alpha") << 0x3B1u << true << true << gut;
    QTest::newRow("zero-width joiner (format)") << 0x200Du << true << true << gut;
    QTest::newRow("soft hyphen (format)") << 0xADu << true << true << gut;
    QTest::newRow("private use U+E000") << 0xE000u << true << true << gut;
    QTest::newRow("private use U+F8FF") << 0xF8FFu << true << true << gut;
    QTest::newRow("private use, plane 15") << 0xF0000u << true << true << gut;
    QTest::newRow("an emoji, plane 1") << 0x1F600u << true << true << gut;
    QTest::newRow("Gothic hwair, plane 1") << 0x10348u << true << true << gut;
    QTest::newRow("unassigned U+0378") << 0x378u << false << false << frei;
    QTest::newRow("unassigned U+0FFF") << 0xFFFu << false << false << frei;
    QTest::newRow("noncharacter U+FFFF") << 0xFFFFu << false << false << frei;
    QTest::newRow("noncharacter U+FFFE") << 0xFFFEu << false << false << frei;
    QTest::newRow("noncharacter U+FDD0") << 0xFDD0u << false << false << frei;
    QTest::newRow("lone high surrogate") << 0xD800u << false << false << halb;
    QTest::newRow("lone low surrogate") << 0xDC00u << false << false << halb;
    QTest::newRow("tab") << 0x9u << false << false << steuer;
    QTest::newRow("escape") << 0x1Bu << false << false << steuer;
    QTest::newRow("DEL") << 0x7Fu << false << false << steuer;
    QTest::newRow("C1 control U+0085") << 0x85u << false << false << steuer;
    // The field looks at a key's first UTF-16 unit only, and takes any pair
    // of surrogates. No keyboard types a code point Unicode does not assign,
    // and a field that looks at the whole code point would not take it: the
    // command refuses them in every plane alike.
    QTest::newRow("unassigned, plane 5") << 0x50000u << true << false << frei;
    QTest::newRow("noncharacter U+1FFFF") << 0x1FFFFu << true << false << frei;
    QTest::newRow("noncharacter U+10FFFF") << 0x10FFFFu << true << false << frei;
    // The field takes a line separator; the command keeps a password on one line.
    QTest::newRow("line separator") << 0x2028u << true << false << QStringLiteral("Zeilenumbruch");
}

void TstPasswort::zeichenWieImFeld()
{
    QFETCH(uint, zeichen);
    QFETCH(bool, feld);
    QFETCH(bool, befehl);
    QFETCH(QString, meldung);
    const char32_t ucs4 = zeichen;
    const QString text = QChar::requiresSurrogates(ucs4) ? QString::fromUcs4(&ucs4, 1)
                                                         : QString(QChar(static_cast<char16_t>(zeichen)));

    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClicks(m_form->Edit1, QStringLiteral("kr"));
    QTest::sendKeyEvent(QTest::Press, m_form->Edit1, Qt::Key_unknown, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, m_form->Edit1, Qt::Key_unknown, text, Qt::NoModifier);
    QTest::keyClicks(m_form->Edit1, QStringLiteral("eide"));
    const QString getippt = m_form->Edit1->text();
    m_form->done(platform::mrCancel);
    const QString passwort = QStringLiteral("kr") + text + QStringLiteral("eide");
    QCOMPARE(getippt, feld ? passwort : QStringLiteral("kreide"));

    const QString fehler = passwortFehler(passwort);
    QVERIFY2(fehler.contains(meldung), qPrintable(fehler));
    QCOMPARE(fehler.isEmpty(), befehl);
    // What the field drops can never be the password.
    if (!feld)
        QVERIFY(!befehl);
}

namespace {

/**
 * What lies under @p ordner, without following a link or opening anything
 * but a regular file: each name with its kind, a link's target, a regular
 * file's content and mode.
 */
QStringList bestand(const QString &ordner)
{
    QStringList zeilen;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        struct stat info
        {
        };
        ::lstat(QFile::encodeName(pfad).constData(), &info);
        QString zeile = pfad + QStringLiteral(" %1").arg(info.st_mode, 0, 8);
        if (S_ISLNK(info.st_mode)) {
            zeile += QStringLiteral(" -> ") + QFile::symLinkTarget(pfad);
        } else if (S_ISREG(info.st_mode)) {
            QFile datei(pfad);
            if (datei.open(QIODevice::ReadOnly))
                zeile += QStringLiteral(" ") + QString::fromLatin1(datei.readAll().toHex());
        }
        zeilen << zeile;
    }
    zeilen.sort();
    return zeilen;
}

} // namespace

void TstPasswort::verweisBleibt_data()
{
    // How the setting's name is made, as "name>target" steps from the test's
    // folder: "etc/passwort" is the name, "verwaltet/passwort" a setting
    // shared from elsewhere (holding the hash of "geheim"), "verwaltet/fifo"
    // a FIFO; "!" makes the target's folder read-only.
    QTest::addColumn<QStringList>("verweise");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("meldung");
    const QString gesetzt = QStringLiteral("gesetzt");
    const QString leer = QStringLiteral("ins Leere");
    const QString keine = QStringLiteral("keine gewöhnliche Datei");
    QTest::newRow("a link to a shared setting")
        << QStringList{QStringLiteral("etc/passwort>/verwaltet/passwort")} << 0 << gesetzt;
    QTest::newRow("a relative link") << QStringList{QStringLiteral("etc/passwort>../verwaltet/passwort")} << 0
                                     << gesetzt;
    QTest::newRow("a chain of links") << QStringList{QStringLiteral("etc/passwort>/zwischen"),
                                                     QStringLiteral("zwischen>verwaltet/passwort")}
                                      << 0 << gesetzt;
    QTest::newRow("a dangling link") << QStringList{QStringLiteral("etc/passwort>/verwaltet/fehlt")} << 1
                                     << leer;
    QTest::newRow("a chain that ends nowhere")
        << QStringList{QStringLiteral("etc/passwort>/zwischen"), QStringLiteral("zwischen>verwaltet/fehlt")}
        << 1 << leer;
    QTest::newRow("a link into a missing folder")
        << QStringList{QStringLiteral("etc/passwort>/nirgends/passwort")} << 1 << leer;
    QTest::newRow("a loop of links") << QStringList{QStringLiteral("etc/passwort>/zwischen"),
                                                    QStringLiteral("zwischen>etc/passwort")}
                                     << 1 << QStringLiteral("im Kreis");
    QTest::newRow("a link to a folder")
        << QStringList{QStringLiteral("etc/passwort>/verwaltet")} << 1 << keine;
    QTest::newRow("a link to a FIFO")
        << QStringList{QStringLiteral("etc/passwort>/verwaltet/fifo")} << 1 << keine;
    QTest::newRow("a link to a device")
        << QStringList{QStringLiteral("etc/passwort>/dev/null")} << 1 << keine;
    QTest::newRow("a FIFO in its place") << QStringList{QStringLiteral("etc/passwort>fifo")} << 1 << keine;
    QTest::newRow("a link into a read-only folder")
        << QStringList{QStringLiteral("etc/passwort>/verwaltet/passwort"), QStringLiteral("!")} << 1
        << QStringLiteral("kann nicht geschrieben werden");
}

void TstPasswort::verweisBleibt()
{
    // An administrator keeps the setting as a link to a shared file: the link
    // stays, and the file it leads to gets the new hash, whole or not at all.
    QFETCH(QStringList, verweise);
    QFETCH(int, code);
    QFETCH(QString, meldung);
    const QString wurzel = m_ordner->path();
    QVERIFY(QDir().mkpath(wurzel + QStringLiteral("/verwaltet")));
    const QString geteilt = wurzel + QStringLiteral("/verwaltet/passwort");
    QVERIFY(QFile::rename(PasswortDatei, geteilt));
    QCOMPARE(::mkfifo(QFile::encodeName(wurzel + QStringLiteral("/verwaltet/fifo")).constData(), 0644), 0);
    bool schreibgeschuetzt = false;
    for (const QString &verweis : verweise) {
        if (verweis == QLatin1String("!")) {
            schreibgeschuetzt = true;
            continue;
        }
        const QString name = wurzel + QLatin1Char('/') + verweis.section(QLatin1Char('>'), 0, 0);
        QString ziel = verweis.section(QLatin1Char('>'), 1);
        if (ziel == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
            continue;
        }
        if (ziel.startsWith(QLatin1Char('/')) && !ziel.startsWith(QLatin1String("/dev/")))
            ziel = wurzel + ziel;
        QCOMPARE(::symlink(QFile::encodeName(ziel).constData(), QFile::encodeName(name).constData()), 0);
    }
    const QString verwaltet = wurzel + QStringLiteral("/verwaltet");
    if (schreibgeschuetzt)
        QVERIFY(QFile::setPermissions(verwaltet, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto zurueck = qScopeGuard([verwaltet] {
        QFile::setPermissions(verwaltet,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    const QStringList vorher = bestand(wurzel);
    FifoWaechter waechter(QFile::encodeName(wurzel + QStringLiteral("/verwaltet/fifo")));

    QProcess befehl;
    // Root writes where it likes: without that right, a read-only folder binds it as it binds a user.
    befehl.setChildProcessModifier([] {
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    });
    befehl.start(QStringLiteral(STOPPFINK_PASSWORT_BEFEHL), {PasswortDatei});
    QVERIFY(befehl.waitForStarted());
    befehl.write("kreide\n");
    befehl.closeWriteChannel();
    QVERIFY(befehl.waitForFinished(20000));
    const QString fehlerausgabe = QString::fromUtf8(befehl.readAllStandardError());
    QCOMPARE(befehl.exitCode(), code);
    QVERIFY2(fehlerausgabe.contains(meldung), qPrintable(fehlerausgabe));
    QVERIFY(!waechter.geoeffnet());
    const QStringList nachher = bestand(wurzel);
    if (code != 0) {
        QVERIFY2(fehlerausgabe.contains(QStringLiteral("Es wurde nichts geändert.")),
                 qPrintable(fehlerausgabe));
        QCOMPARE(nachher, vorher);
        return;
    }
    // Every link as it was, only the shared file's content new.
    QCOMPARE(nachher.size(), vorher.size());
    for (qsizetype i = 0; i < vorher.size(); ++i) {
        if (vorher[i].startsWith(geteilt + QLatin1Char(' ')))
            QVERIFY(nachher[i].startsWith(geteilt + QLatin1Char(' ')) && nachher[i] != vorher[i]);
        else
            QCOMPARE(nachher[i], vorher[i]);
    }
    QCOMPARE(passwortPruefen(QStringLiteral("kreide"), geteilt), Pruefung::Richtig);
    QCOMPARE(passwortPruefen(QStringLiteral("kreide")), Pruefung::Richtig);
    QCOMPARE(passwortPruefen(QStringLiteral("geheim")), Pruefung::Falsch);
}

namespace {

/** The cost field of a yescrypt setting or hash: "j9T" in "$y$j9T$salt$hash"; empty for any other. */
QByteArray kostenfeld(const QByteArray &hash)
{
    const QList<QByteArray> teile = hash.trimmed().split('$');
    // Splitting "$y$j9T$salt$hash" at the dollar signs gives an empty part, "y", "j9T", the salt
    // and the hash. A setting without a hash has four parts, which is why four are enough.
    return teile.size() >= 4 && teile[0].isEmpty() && teile[1] == "y" ? teile[2] : QByteArray();
}

/** The cost, 1 to 11, whose settings crypt_gensalt gives the cost field @p feld; 0 for none. */
unsigned long kostenZu(const QByteArray &feld)
{
    // The field is not decoded but found by trial: a setting is made at each cost until one has
    // the same field.
    for (unsigned long kosten = 1; kosten <= 11; ++kosten) {
        char salz[CRYPT_GENSALT_OUTPUT_SIZE];
        // Without random bytes of its own, the call lets libxcrypt draw the salt. The salt differs
        // each time, so only the cost fields are compared.
        if (crypt_gensalt_rn("$y$", kosten, nullptr, 0, salz, sizeof salz) && kostenfeld(salz) == feld)
            return kosten;
    }
    // Can stand for "none" because the search starts at 1.
    return 0;
}

} // namespace

void TstPasswort::gespeichertZuStandardkosten_data()
{
    QTest::addColumn<bool>("mitBefehl"); // through stoppfink-passwort, else passwortSetzen as it is called
    QTest::newRow("stoppfink-passwort") << true;
    QTest::newRow("passwortSetzen") << false;
}

void TstPasswort::gespeichertZuStandardkosten()
{
    // The tests make theirs at the cheapest cost; the program's own are at
    // the cost libxcrypt chooses for yescrypt, read back from what is stored.
    QFETCH(bool, mitBefehl);
    if (mitBefehl) {
        QProcess befehl;
        befehl.start(QStringLiteral(STOPPFINK_PASSWORT_BEFEHL), {PasswortDatei});
        QVERIFY(befehl.waitForStarted());
        befehl.write("kreide\n");
        befehl.closeWriteChannel();
        QVERIFY(befehl.waitForFinished(20000));
        QCOMPARE(befehl.exitCode(), 0);
    } else {
        // Called without a cost, as the program does it, so that the default argument is what gets
        // tested.
        QCOMPARE(passwortSetzen(QStringLiteral("kreide")), QString());
    }
    QFile datei(PasswortDatei);
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QByteArray hash = datei.readAll();
    // Proves that the hash just read belongs to the new password, and not to the cheap one from
    // init().
    QCOMPARE(passwortPruefen(QStringLiteral("kreide")), Pruefung::Richtig);

    char standard[CRYPT_GENSALT_OUTPUT_SIZE];
    // Cost 0 asks libxcrypt for its own default, so the test expects no fixed number and keeps
    // working if the library raises it.
    QVERIFY(crypt_gensalt_rn("$y$", 0, nullptr, 0, standard, sizeof standard));
    const unsigned long standardkosten = kostenZu(kostenfeld(standard));
    QVERIFY2(standardkosten > 0, standard);
    // Both costs have to be found before they are compared; two unknown ones would both be 0 and
    // pass as equal.
    QVERIFY2(kostenZu(kostenfeld(hash)) > 0, hash.constData());
    QCOMPARE(kostenZu(kostenfeld(hash)), standardkosten);
}

// Makes a main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TstPasswort)
#include "tst_passwort.moc"
