// SPDX-License-Identifier: GPL-3.0-or-later
//
// The settings dialog: what it shows, how it takes entries over with their
// corrections, and what it saves, in a temporary working folder.

#include "platform/meldungen.h"
#include "platform/testhilfe/aufzeichner.h"
#include "platform/testhilfe/bytevergleich.h"
#include "platform/testhilfe/layoutpruefung.h"
#include "settings/EinstellDialog.h"
#include "settings/einstelldatei.h"
#include "settings/einstelldaten.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using platform::BoxArt;

namespace {

// Drives the settings dialog through key presses, mouse clicks and direct calls, and compares the
// outcome with the global record Einstellungen, the file on disk and the recorded message boxes.
// init() gives each test a fresh folder, a record with the standard values and a form not yet
// shown. A test may still change the record at that point, because the form fills its fields from
// it when oeffnen() shows it. Tests with a matching _data() method run once for each of its rows,
// with init() and cleanup() around every run.
const QString kKorrigiert = QStringLiteral(
    "Fehler in den Einstellungsdaten korrigiert!\r\rKontrollieren Sie eventuell die Einstellungen nochmals!");

// Times in seconds, used for both the expected and the actual result, in the order of the fields
// on the form: duration, then threshold. The record keeps ArbeitSignalAb ahead of ArbeitSekunden,
// so the two must be matched by name, not by position.
struct Werte
{
    int vorb, vorbSignal, arbeit, arbeitSignal;
};

} // namespace
// Lets a Werte travel in a test data column, for addColumn() and QFETCH. The macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(Werte)

class TstEinstellDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void anzeigeDerStandardwerte();
    void eintragJenseitsDesLetzten();
    void moduswechselLaesstDieTexte();
    void korrektur_data();
    void korrektur();
    void abgelehntesFeld_data();
    void abgelehntesFeld();
    void beendenSpeichert();
    void speicherfehler_data();
    void speicherfehler();
    void abbrechenUebernimmtNichts();
    void standardOhneSpeichern();
    void tastatur();
    void enterTasten_data();
    void enterTasten();
    void fokusBleibtBeimNaechstenMal();
    void position_data();
    void position();
    void layout_data();
    void layout();
    void beschriftungUndReihenfolge();

private:
    // Replaced in each init(), which removes the previous test's folder together with any file
    // saved in it.
    std::unique_ptr<QTemporaryDir> m_ordner;
    TEinstellDialogForm *m_form = nullptr;
    // Full path of the file the dialog is expected to write, worked out anew in init().
    QString m_datei;

    void oeffnen();
};

void TstEinstellDialog::init()
{
    platform::schriftenEinrichten();
    m_ordner = std::make_unique<QTemporaryDir>();
    // The working folder changes before einstellPfadSetzen() runs, so that the path is set for
    // this test's folder. Checks that no file was saved rely on that folder starting out empty.
    QVERIFY(QDir::setCurrent(m_ordner->path()));
    Einstellungen = TEinstellDaten();
    EinstellPfad.clear();
    einstellPfadSetzen();
    // With no settings file in the folder the record ends up with the standard values that many
    // tests count on: 10 s and 60 s, both thresholds 3, Anzeige 1 (minutes and seconds) and
    // Tonsignal 2 (WAV file).
    TEinstellDialogForm::startWerteLaden();
    m_form = new TEinstellDialogForm;
    m_datei = QFile::decodeName(EinstellPfad) + EinstellDatei;
    QCOMPARE(EinstellDatei, QStringLiteral("Einstell.DAT"));
}

void TstEinstellDialog::cleanup()
{
    delete m_form;
    // Emptied so that a later cleanup() cannot delete the same form twice if init() stops before
    // it has built a new one.
    m_form = nullptr;
    // The process leaves the test's folder here, because the next init() removes it by replacing
    // m_ordner.
    QDir::setCurrent(QDir::tempPath());
}

void TstEinstellDialog::oeffnen()
{
    // open() returns at once, unlike exec(), so the test itself can go on to click and type.
    m_form->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QApplication::setActiveWindow(m_form);
    // QApplication::focusWidget() gives a widget only while a window of the program is active, so
    // the focus checks need this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TstEinstellDialog::anzeigeDerStandardwerte()
{
    oeffnen();
    QCOMPARE(m_form->RadioGroup1->ItemIndex(), 1);
    QCOMPARE(m_form->RadioGroup2->ItemIndex(), 2);
    const QStringList felder{m_form->Edit1->text(), m_form->Edit2->text(), m_form->Edit3->text(),
                             m_form->Edit4->text(), m_form->Edit5->text(), m_form->Edit6->text(),
                             m_form->Edit7->text(), m_form->Edit8->text()};
    // Both notations are filled whatever the mode: 60 s stands as "60" in Edit5 and as "1" and "0"
    // in Edit6 and Edit7.
    QCOMPARE(felder, (QStringList{"10", "0", "10", "3", "60", "1", "0", "3"}));
    QVERIFY(!m_form->Edit1->isEnabled() && !m_form->Edit5->isEnabled());
    QVERIFY(!m_form->Label1->isEnabled() && !m_form->Label4->isEnabled());
    // The loop needs one element type for its list, hence the casts of fields and labels to
    // QWidget. The threshold fields Edit4 and Edit8 belong to both modes and stay enabled in
    // either.
    for (QWidget *w : {static_cast<QWidget *>(m_form->Edit2), static_cast<QWidget *>(m_form->Edit3),
                       static_cast<QWidget *>(m_form->Edit6), static_cast<QWidget *>(m_form->Edit7),
                       static_cast<QWidget *>(m_form->Label2), static_cast<QWidget *>(m_form->Label6),
                       static_cast<QWidget *>(m_form->Edit4), static_cast<QWidget *>(m_form->Edit8),
                       static_cast<QWidget *>(m_form->Label3), static_cast<QWidget *>(m_form->Label9)})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    // The first showing gives the focus to "Beenden".
    QCOMPARE(QApplication::focusWidget(), m_form->BitBtn1);
    const QString bild =
        QDir(QStringLiteral(STOPPFINK_TESTAUSGABE)).filePath(QStringLiteral("einstellungen.png"));
    // QPixmap::save() does not create folders, so the folder is made first. The picture is for
    // looking at; no check depends on it.
    QDir().mkpath(QFileInfo(bild).path());
    m_form->screen()->grabWindow(m_form->winId()).save(bild);
}

// Values in the record beyond the last choice are shown as the last choice: Anzeige 2 selects
// index 1, and Tonsignal 7 selects index 2. The enabling of the fields follows the choice shown,
// not the raw value. An index of -1 is different: it is accepted and leaves nothing selected.
void TstEinstellDialog::eintragJenseitsDesLetzten()
{
    Einstellungen.Anzeige = 2;
    Einstellungen.Tonsignal = 7;
    Einstellungen.VorbSekunden = 65;
    oeffnen();
    QCOMPARE(m_form->RadioGroup1->ItemIndex(), 1);
    QCOMPARE(m_form->RadioGroup2->ItemIndex(), 2);
    QCOMPARE(m_form->Edit2->text(), QStringLiteral("1"));
    // 65 s is 1 min 5 s; the seconds are shown without a leading zero.
    QCOMPARE(m_form->Edit3->text(), QStringLiteral("5"));
    QVERIFY(m_form->Edit2->isEnabled());
    m_form->RadioGroup1->setItemIndex(-1);
    QCOMPARE(m_form->RadioGroup1->ItemIndex(), -1);
}

void TstEinstellDialog::moduswechselLaesstDieTexte()
{
    oeffnen();
    // Text that is no number shows that a change of mode neither reads nor converts the fields: it
    // only enables and disables them. An error can therefore arise only when the entries are taken
    // over.
    m_form->Edit2->setText(QStringLiteral("abc"));
    QTest::mouseClick(m_form->RadioGroup1->Button(0), Qt::LeftButton);
    QVERIFY(m_form->Edit1->isEnabled() && m_form->Edit5->isEnabled() && m_form->Label1->isEnabled());
    QVERIFY(!m_form->Edit2->isEnabled() && !m_form->Edit3->isEnabled() && !m_form->Edit6->isEnabled());
    QVERIFY(!m_form->Edit7->isEnabled() && !m_form->Label2->isEnabled() && !m_form->Label6->isEnabled());
    QVERIFY(m_form->Label3->isEnabled() && m_form->Label7->isEnabled() && m_form->Edit4->isEnabled());
    QTest::mouseClick(m_form->RadioGroup1->Button(1), Qt::LeftButton);
    QVERIFY(!m_form->Edit1->isEnabled() && m_form->Edit2->isEnabled());
    QCOMPARE(m_form->Edit2->text(), QStringLiteral("abc"));
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("10"));
}

// The rows show the order of the steps. An entry is read as a 32-bit number, and a duration then
// keeps its low 16 bits without a message. After that it is limited to 1..1000 s in seconds mode
// or 1..600 s in minutes mode. A threshold is limited to 0..duration. Only a limit that changes a
// value brings the message.
void TstEinstellDialog::korrektur_data()
{
    // Fields: seconds, minutes, seconds, threshold (preparation); the same (work).
    QTest::addColumn<int>("modus");
    QTest::addColumn<QStringList>("felder");
    QTest::addColumn<Werte>("werte");
    QTest::addColumn<bool>("meldung");

    // The fields of the other mode hold "x", which is no number: they must not be read at all.
    // Other rows leave them empty for the same reason.
    QTest::newRow("seconds, in range")
        << 0 << QStringList{"30", "x", "x", "5", "90", "x", "x", "10"} << Werte{30, 5, 90, 10} << false;
    // The limits themselves are valid, and so is a threshold equal to its duration, so no message
    // appears.
    QTest::newRow("seconds, limits kept")
        << 0 << QStringList{"1", "", "", "0", "1000", "", "", "1000"} << Werte{1, 0, 1000, 1000} << false;
    QTest::newRow("seconds, 0 and 5000")
        << 0 << QStringList{"0", "", "", "0", "5000", "", "", "3"} << Werte{1, 0, 1000, 3} << true;
    QTest::newRow("seconds, 65536 + 7 keeps 7")
        << 0 << QStringList{"65543", "", "", "2", "60", "", "", "3"} << Werte{7, 2, 60, 3} << false;
    // -1 keeps its low 16 bits, 65535, and so meets the upper limit rather than the lower one. A
    // negative threshold goes the other way, to 0.
    QTest::newRow("seconds, -1 is 65535, cut to 1000")
        << 0 << QStringList{"-1", "", "", "2", "60", "", "", "3"} << Werte{1000, 2, 60, 3} << true;
    // The prefixes $, 0x and X all mark hexadecimal: $1E is 30 and 0x3c is 60. A leading space is
    // accepted, while a trailing one is refused, as abgelehntesFeld_data() shows.
    QTest::newRow("seconds, hex and leading space")
        << 0 << QStringList{"$1E", "", "", " 10", "0x3c", "", "", "X3"} << Werte{30, 10, 60, 3} << false;
    // 10 * 60 + 30 = 630, which is above the 600 s allowed in this mode though it would pass in
    // seconds mode.
    QTest::newRow("minutes, 10:30 becomes 600")
        << 1 << QStringList{"", "10", "30", "3", "", "1", "0", "3"} << Werte{600, 3, 60, 3} << true;
    QTest::newRow("minutes, work 0:00 becomes 1")
        << 1 << QStringList{"", "0", "10", "3", "", "0", "0", "0"} << Werte{10, 3, 1, 0} << true;
    QTest::newRow("minutes, 10:00 is allowed")
        << 1 << QStringList{"", "10", "0", "600", "", "0", "5", "5"} << Werte{600, 600, 5, 5} << false;
    // Only the sum counts, so the seconds may exceed 59 or be negative: 60 + 75 = 135 here and 60
    // - 30 = 30 in the next row.
    QTest::newRow("minutes, 1:75 is 135")
        << 1 << QStringList{"", "1", "75", "3", "", "1", "0", "3"} << Werte{135, 3, 60, 3} << false;
    QTest::newRow("minutes, 1:-30 is 30")
        << 1 << QStringList{"", "1", "-30", "3", "", "1", "0", "3"} << Werte{30, 3, 60, 3} << false;
    // 1093 * 60 - 15 = 65565, less 65536 leaves 29. The limits see only the 29, so nothing is
    // reported.
    QTest::newRow("minutes, 16-bit wrap: 1093:-15 is 29 s")
        << 1 << QStringList{"", "1093", "-15", "3", "", "1", "0", "3"} << Werte{29, 3, 60, 3} << false;
    // 1092 * 60 + 16 = 65536 wraps to 0, which is below the lower limit and becomes 1. The
    // threshold is 0 so that it needs no correction of its own.
    QTest::newRow("minutes, 16-bit wrap: 1092:16 is 0, becomes 1")
        << 1 << QStringList{"", "1092", "16", "0", "", "1", "0", "3"} << Werte{1, 0, 60, 3} << true;
    QTest::newRow("minutes, 65536 minutes wrap to 0 minutes")
        << 1 << QStringList{"", "65536", "20", "3", "", "1", "0", "3"} << Werte{20, 3, 60, 3} << false;
    QTest::newRow("threshold above the duration")
        << 0 << QStringList{"30", "", "", "99", "60", "", "", "3"} << Werte{30, 30, 60, 3} << true;
    QTest::newRow("threshold negative")
        << 0 << QStringList{"30", "", "", "-5", "60", "", "", "3"} << Werte{30, 0, 60, 3} << true;
    // The sign is judged on the full number, and 70000 is positive. Its low bits, 70000 - 65536 =
    // 4464, still exceed 30, so the result is the duration and not 0.
    QTest::newRow("threshold 70000: low bits 4464, cut to the duration")
        << 0 << QStringList{"30", "", "", "70000", "60", "", "", "3"} << Werte{30, 30, 60, 3} << true;
    // Eight hexadecimal F digits fit into 32 bits and mean -1, so the entry is not refused as out
    // of range but corrected to 0.
    QTest::newRow("threshold $FFFFFFFF is negative")
        << 0 << QStringList{"30", "", "", "$FFFFFFFF", "60", "", "", "3"} << Werte{30, 0, 60, 3} << true;
    // The work threshold is held against the corrected duration: 5000 becomes 1000 first, then
    // 9999 becomes 1000. Four corrections still make a single message.
    QTest::newRow("several corrections, one message")
        << 0 << QStringList{"0", "", "", "-5", "5000", "", "", "9999"} << Werte{1, 0, 1000, 1000} << true;
}

void TstEinstellDialog::korrektur()
{
    QFETCH(int, modus);
    QFETCH(QStringList, felder);
    QFETCH(Werte, werte);
    QFETCH(bool, meldung);

    oeffnen();
    // Set before the take-over because the mode decides which fields are read and which upper
    // limit holds.
    m_form->RadioGroup1->setItemIndex(modus);
    // Differs from the standard value 2, so the check for 0 below proves that the choice was taken
    // over.
    m_form->RadioGroup2->setItemIndex(0);
    QLineEdit *edits[] = {m_form->Edit1, m_form->Edit2, m_form->Edit3, m_form->Edit4,
                          m_form->Edit5, m_form->Edit6, m_form->Edit7, m_form->Edit8};
    for (int i = 0; i < 8; ++i)
        edits[i]->setText(felder[i]);

    Aufzeichner aufzeichner;
    // Called directly, without the button, so that only the take-over is tested and nothing is
    // saved.
    m_form->DatenUebernehmen();
    const Werte ist{Einstellungen.VorbSekunden, Einstellungen.VorbSignalAb, Einstellungen.ArbeitSekunden,
                    Einstellungen.ArbeitSignalAb};
    QCOMPARE(ist.vorb, werte.vorb);
    QCOMPARE(ist.vorbSignal, werte.vorbSignal);
    QCOMPARE(ist.arbeit, werte.arbeit);
    QCOMPARE(ist.arbeitSignal, werte.arbeitSignal);
    QCOMPARE(int(Einstellungen.Anzeige), modus);
    QCOMPARE(int(Einstellungen.Tonsignal), 0);
    // A row without a correction must produce no box at all, not merely one with a different text.
    QCOMPARE(aufzeichner.boxen.size(), meldung ? 1 : 0);
    if (meldung) {
        QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Fehler);
        QCOMPARE(aufzeichner.boxen[0].text, kKorrigiert);
    }
    m_form->done(platform::mrCancel);
}

// Each row holds one field that cannot be read as a number, or two where the order matters. The
// column vorb shows how far the take-over got: 10 is the standard value, still untouched, and 25
// means that the preparation time was stored before the bad field was reached.
void TstEinstellDialog::abgelehntesFeld_data()
{
    QTest::addColumn<int>("modus");
    QTest::addColumn<QStringList>("felder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("vorb"); // VorbSekunden afterwards: assigned before the bad field or not
    QTest::newRow("trailing space, first field") << 0 << QStringList{"10 ", "", "", "3", "60", "", "", "3"}
                                                 << "'10 ' ist kein gültiger Integerwert." << 10;
    QTest::newRow("empty work field")
        << 0 << QStringList{"25", "", "", "3", "", "", "", "3"} << "'' ist kein gültiger Integerwert." << 25;
    // The preparation time is already stored when its own threshold fails, so vorb is 25 and not
    // 10.
    QTest::newRow("letters in the threshold") << 0 << QStringList{"25", "", "", "drei", "60", "", "", "3"}
                                              << "'drei' ist kein gültiger Integerwert." << 25;
    // Both fields are bad, and the message names 'a': the minutes are converted first and the
    // seconds are never reached.
    QTest::newRow("minutes checked before seconds") << 1 << QStringList{"", "a", "b", "3", "", "1", "0", "3"}
                                                    << "'a' ist kein gültiger Integerwert." << 10;
    // 2147483648 is one more than the largest signed 32-bit number. Unlike 65543, it is refused
    // and not wrapped.
    QTest::newRow("out of range") << 1 << QStringList{"", "1", "2147483648", "3", "", "1", "0", "3"}
                                  << "'2147483648' ist kein gültiger Integerwert." << 10;
}

void TstEinstellDialog::abgelehntesFeld()
{
    QFETCH(int, modus);
    QFETCH(QStringList, felder);
    QFETCH(QString, text);
    QFETCH(int, vorb);

    oeffnen();
    m_form->RadioGroup1->setItemIndex(modus);
    m_form->RadioGroup2->setItemIndex(1);
    QLineEdit *edits[] = {m_form->Edit1, m_form->Edit2, m_form->Edit3, m_form->Edit4,
                          m_form->Edit5, m_form->Edit6, m_form->Edit7, m_form->Edit8};
    for (int i = 0; i < 8; ++i)
        edits[i]->setText(felder[i]);
    Aufzeichner aufzeichner;
    // Goes through the button so that the whole path is tested: a refused field must stop the save
    // and keep the dialog open for another try.
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(aufzeichner.boxen.size(), 1);
    QCOMPARE(aufzeichner.boxen[0].art, BoxArt::StandardFehler);
    QCOMPARE(aufzeichner.boxen[0].text, text);
    QVERIFY(m_form->isVisible());
    QVERIFY(!QFile::exists(m_datei));
    // Mode and signal are stored before the first field is converted, so they hold even when Edit1
    // is the bad one. A refused entry therefore leaves the record partly changed.
    QCOMPARE(int(Einstellungen.Anzeige), modus);
    QCOMPARE(int(Einstellungen.Tonsignal), 1);
    QCOMPARE(int(Einstellungen.VorbSekunden), vorb);
    QCOMPARE(int(Einstellungen.ArbeitSignalAb), 3);
    m_form->done(platform::mrCancel);
}

void TstEinstellDialog::beendenSpeichert()
{
    oeffnen();
    // Edit3 still shows 10, so the sum is 20 * 60 + 10 = 1210 s before the limit applies.
    m_form->Edit2->setText(QStringLiteral("20")); // 20 minutes: corrected to 600 s
    m_form->Edit6->setText(QStringLiteral("2"));
    m_form->Edit7->setText(QStringLiteral("5"));
    QTest::mouseClick(m_form->RadioGroup2->Button(1), Qt::LeftButton);
    Aufzeichner aufzeichner;
    // Starts as true so that the check below also fails if the hook is never called.
    bool dateiBeiMeldung = true;
    aufzeichner.beiBox = [&](const AufgezeichneteBox &) { dateiBeiMeldung = QFile::exists(m_datei); };
    // One click runs the take-over with its correction message, then the save, then the closing.
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(aufzeichner.boxen.size(), 1);
    QVERIFY(!dateiBeiMeldung); // the message comes before the save
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), platform::mrOk);
    QFile datei(m_datei);
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QByteArray bild = datei.readAll();
    QCOMPARE(bild.size(), kDateiGroesse);
    TEinstellDaten gelesen;
    ausBytes(gelesen, bild);
    QCOMPARE(gelesen.VorbSekunden, quint16(600));
    QCOMPARE(gelesen.ArbeitSekunden, quint16(125));
    QCOMPARE(gelesen.Tonsignal, quint16(1));
    // The file must hold the corrected record in full, including the fields that the dialog does
    // not offer for editing.
    BYTES_VERGLEICHEN(bild, alsBytes(Einstellungen));
}

// The two failures end differently: when writing fails the dialog stays open, so the user can try
// again, and when the file cannot be created it closes with mrOk after a notice. The entries reach
// the record in both cases.
void TstEinstellDialog::speicherfehler_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<int>("boxArt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("offen");
    QTest::newRow("disk full: the dialog stays open")
        << "voll" << int(BoxArt::StandardFehler) << "Stream-Schreibfehler." << true;
    QTest::newRow("cannot be created: the dialog closes")
        << "ordner" << int(BoxArt::Hinweis) << "Fehler beim Erzeugen einer neuen Einstellungs-Datei!"
        << false;
}

void TstEinstellDialog::speicherfehler()
{
    QFETCH(QString, art);
    QFETCH(int, boxArt);
    QFETCH(QString, text);
    QFETCH(bool, offen);
    // On Linux /dev/full can be opened for writing, but each write fails as on a full disk. A
    // folder with the file's name, in the other case, already makes the opening fail.
    if (art == QLatin1String("voll"))
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_datei));
    else
        QVERIFY(QDir().mkdir(m_datei));
    oeffnen();
    m_form->Edit6->setText(QStringLiteral("3"));
    Aufzeichner aufzeichner;
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(aufzeichner.boxen.size(), 1);
    QCOMPARE(int(aufzeichner.boxen[0].art), boxArt);
    QCOMPARE(aufzeichner.boxen[0].text, text);
    QCOMPARE(m_form->isVisible(), offen);
    // 3 min 0 s = 180 s: the take-over comes before the save and is not undone when the save
    // fails.
    QCOMPARE(Einstellungen.ArbeitSekunden, quint16(180)); // taken over all the same
    if (offen)
        m_form->done(platform::mrCancel);
    else
        QCOMPARE(m_form->result(), platform::mrOk);
}

// Typing and choosing change only the controls. The record is written by "Beenden" or the defaults
// button, so cancelling needs no undo.
void TstEinstellDialog::abbrechenUebernimmtNichts()
{
    oeffnen();
    m_form->Edit6->setText(QStringLiteral("5"));
    QTest::mouseClick(m_form->RadioGroup1->Button(0), Qt::LeftButton);
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(m_form->result(), platform::mrCancel);
    QCOMPARE(Einstellungen.ArbeitSekunden, quint16(60));
    QCOMPARE(Einstellungen.Anzeige, quint16(1));
    QVERIFY(!QFile::exists(m_datei));
    // The next showing shows the record again, not what was typed.
    oeffnen();
    QCOMPARE(m_form->Edit6->text(), QStringLiteral("1"));
    QCOMPARE(m_form->RadioGroup1->ItemIndex(), 1);
    m_form->done(platform::mrCancel);
}

void TstEinstellDialog::standardOhneSpeichern()
{
    Einstellungen.VorbSekunden = 99;
    Einstellungen.Tonsignal = 0;
    Einstellungen.WavSignal1.setText("anders.wav");
    oeffnen();
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("99"));
    QTest::mouseClick(m_form->BitBtn3, Qt::LeftButton);
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("10"));
    QCOMPARE(m_form->RadioGroup2->ItemIndex(), 2);
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(Einstellungen.VorbSekunden, quint16(10)); // the defaults hold although cancelled
    QCOMPARE(QByteArray::fromStdString(Einstellungen.WavSignal1.text()), QByteArray("signal1.wav"));
    QVERIFY(!QFile::exists(m_datei));
}

void TstEinstellDialog::tastatur()
{
    oeffnen();
    // QDialog by itself closes on Escape, and this one must not.
    QTest::keyClick(m_form, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    m_form->Edit6->setFocus();
    // A QDialog usually passes Enter from a field on to its default button, which here would save
    // and close. Both Enter keys are tried because Qt reports them as different keys.
    QTest::keyClick(m_form->Edit6, Qt::Key_Return);
    QTest::keyClick(m_form->Edit6, Qt::Key_Enter);
    QVERIFY(m_form->isVisible());
    QVERIFY(!QFile::exists(m_datei));
    // Space or Enter on a focused button presses it.
    m_form->BitBtn3->setFocus();
    // The record is changed behind the shown dialog, so a return to 10 proves that the key really
    // pressed the defaults button. It is set to 42 again before the second key for the same
    // reason.
    Einstellungen.VorbSekunden = 42;
    QTest::keyClick(m_form->BitBtn3, Qt::Key_Space);
    QCOMPARE(Einstellungen.VorbSekunden, quint16(10));
    Einstellungen.VorbSekunden = 42;
    QTest::keyClick(m_form->BitBtn3, Qt::Key_Return);
    QCOMPARE(Einstellungen.VorbSekunden, quint16(10));
    QVERIFY(m_form->isVisible());
    m_form->BitBtn2->setFocus();
    QTest::keyClick(m_form->BitBtn2, Qt::Key_Return);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), platform::mrCancel);
    // The close box cancels.
    oeffnen();
    m_form->close();
    QCOMPARE(m_form->result(), platform::mrCancel);
}

// Every combination of the two Enter keys and five focus places. The result 0 stands for a dialog
// that has not been closed, and a saved 42 shows that the shown time, 0 min 42 s, came back
// unchanged.
void TstEinstellDialog::enterTasten_data()
{
    // Enter on the keypad does what the main Enter key does, wherever the focus is.
    QTest::addColumn<QString>("fokus");
    QTest::addColumn<int>("taste");
    QTest::addColumn<int>("zusatz");
    QTest::addColumn<bool>("offen");
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<bool>("gespeichert");
    QTest::addColumn<int>("vorb"); // VorbSekunden afterwards; 42 when shown

    const struct
    {
        const char *name;
        int taste;
        int zusatz;
    } tasten[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                  {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto &t : tasten) {
        QTest::addRow("%s on Beenden saves and closes", t.name)
            << "BitBtn1" << t.taste << t.zusatz << false << platform::mrOk << true << 42;
        QTest::addRow("%s on Abbrechen closes", t.name)
            << "BitBtn2" << t.taste << t.zusatz << false << platform::mrCancel << false << 42;
        QTest::addRow("%s on the defaults button restores them", t.name)
            << "BitBtn3" << t.taste << t.zusatz << true << 0 << false << 10;
        QTest::addRow("%s in a field does nothing", t.name)
            << "Edit3" << t.taste << t.zusatz << true << 0 << false << 42;
        QTest::addRow("%s on a radio button does nothing", t.name)
            << "RadioGroup2" << t.taste << t.zusatz << true << 0 << false << 42;
    }
}

void TstEinstellDialog::enterTasten()
{
    QFETCH(QString, fokus);
    QFETCH(int, taste);
    QFETCH(int, zusatz);
    QFETCH(bool, offen);
    QFETCH(int, ergebnis);
    QFETCH(bool, gespeichert);
    QFETCH(int, vorb);

    Einstellungen.VorbSekunden = 42;
    oeffnen();
    // The group itself is not what takes the focus, so its third button stands in for it. The
    // other targets are found by object name, which must match the names in the table.
    QWidget *ziel = fokus == QLatin1String("RadioGroup2") ? m_form->RadioGroup2->Button(2)
                                                          : m_form->findChild<QWidget *>(fokus);
    QVERIFY(ziel);
    ziel->setFocus();
    QCOMPARE(QApplication::focusWidget(), ziel);
    // Gives a known start value, so that 0 afterwards means that no key press closed the dialog.
    m_form->setResult(0);
    Aufzeichner aufzeichner;
    QTest::keyClick(ziel, Qt::Key(taste), Qt::KeyboardModifiers(zusatz));
    QCOMPARE(m_form->isVisible(), offen);
    QCOMPARE(m_form->result(), ergebnis);
    QCOMPARE(QFile::exists(m_datei), gespeichert);
    QCOMPARE(int(Einstellungen.VorbSekunden), vorb);
    // 42 s with a threshold of 3 lies within the limits, so even the saving rows must show no
    // message.
    QCOMPARE(aufzeichner.boxen.size(), 0);
    if (offen)
        m_form->done(platform::mrCancel);
}

void TstEinstellDialog::fokusBleibtBeimNaechstenMal()
{
    oeffnen();
    // Enter right after the first opening confirms and saves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), platform::mrOk);
    QVERIFY(QFile::exists(m_datei));
    oeffnen();
    QCOMPARE(QApplication::focusWidget(), m_form->BitBtn1);
    // Moves the focus off the buttons, so that the next showing cannot find it on "Beenden" merely
    // because it was left there.
    m_form->Edit8->setFocus();
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton); // a click does not move the focus
    oeffnen();
    QCOMPARE(QApplication::focusWidget(), m_form->BitBtn2);
    m_form->done(platform::mrCancel);
}

void TstEinstellDialog::position_data()
{
    // Where the user leaves it while shown: "" where it was; "innen" inside
    // the screen; "rechtsUnten" half beyond the lower right corner of the
    // screen's free area; "oben" above it; "weit" wholly beyond it, as after
    // the screen has shrunk. Only a place wholly on the screen is kept.
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<bool>("bleibt");
    QTest::newRow("left where it was") << "" << true;
    QTest::newRow("moved by the user") << "innen" << true;
    QTest::newRow("half beyond the lower right") << "rechtsUnten" << false;
    QTest::newRow("above the screen") << "oben" << false;
    QTest::newRow("wholly off the screen") << "weit" << false;
}

// Uses its own dialog with a visible main window as parent, because the centring needs one; m_form
// has no parent.
void TstEinstellDialog::position()
{
    QFETCH(QString, ziel);
    QFETCH(bool, bleibt);
    QWidget haupt;
    haupt.setGeometry(120, 90, 700, 500);
    haupt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&haupt));
    TEinstellDialogForm dialog(&haupt);
    const auto mittig = [&] {
        // The centres of the two frames may differ by 2 px in total, which leaves room for halves
        // lost in rounding.
        const QPoint abstand = dialog.frameGeometry().center() - haupt.frameGeometry().center();
        QVERIFY2(abstand.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(abstand.x()).arg(abstand.y())));
    };

    // The first showing is centred on the main window.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    mittig();

    QPoint zuletzt = dialog.pos();
    if (!ziel.isEmpty()) {
        const QRect frei = dialog.screen()->availableGeometry();
        // The offsets are smaller than the dialog, which is over 400 px wide, so "rechtsUnten"
        // leaves part of it on the screen, while "weit" leaves nothing there. "oben" pushes just
        // the top 20 px out.
        const QPoint platz = ziel == QLatin1String("innen")         ? QPoint(30, 40)
                             : ziel == QLatin1String("rechtsUnten") ? frei.bottomRight() - QPoint(200, 150)
                             : ziel == QLatin1String("oben")        ? QPoint(30, frei.top() - 20)
                                                                    : frei.bottomRight() + QPoint(400, 300);
        // As the window manager moves it: through the window, not QWidget::move().
        dialog.windowHandle()->setFramePosition(platz);
        // The window system carries out the move later, so the check repeats until the frame has
        // arrived. Only then is pos() worth remembering.
        QTRY_COMPARE(dialog.frameGeometry().topLeft(), platz);
        zuletzt = dialog.pos();
    }
    dialog.done(platform::mrCancel);
    QVERIFY(!dialog.isVisible());

    // Later showings stay where the dialog was last, even when the main window
    // has moved; from a place not wholly on the screen, back to the main window's centre.
    haupt.move(bleibt ? QPoint(300, 200) : QPoint(40, 50));
    // The second round starts from the place the first one chose, which must hold in turn and not
    // drift.
    for (int mal = 0; mal < 2; ++mal) {
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (bleibt)
            QCOMPARE(dialog.pos(), zuletzt);
        else
            mittig();
        QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
        dialog.done(platform::mrCancel);
    }
}

void TstEinstellDialog::layout_data()
{
    // Every control's font is 11 px high.
    layoutSpalten();
    // The rectangles count from the parent: Edit1 at (96, 16) lies in its group box, not inside
    // RadioGroup1, which covers the same numbers on the form.
    QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(8, 8, 409, 65) << 11;
    QTest::newRow("RadioGroup2") << "RadioGroup2" << QRect(8, 80, 409, 49) << 11;
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(8, 136, 201, 97) << 11;
    QTest::newRow("GroupBox2") << "GroupBox2" << QRect(216, 136, 201, 97) << 11;
    QTest::newRow("Edit1") << "Edit1" << QRect(96, 16, 49, 21) << 11;
    QTest::newRow("Edit2") << "Edit2" << QRect(96, 40, 25, 21) << 11;
    QTest::newRow("Edit3") << "Edit3" << QRect(136, 40, 25, 21) << 11;
    QTest::newRow("Edit4") << "Edit4" << QRect(96, 64, 25, 21) << 11;
    QTest::newRow("Edit5") << "Edit5" << QRect(80, 16, 49, 21) << 11;
    QTest::newRow("Edit6") << "Edit6" << QRect(80, 40, 25, 21) << 11;
    QTest::newRow("Edit7") << "Edit7" << QRect(120, 40, 25, 21) << 11;
    QTest::newRow("Edit8") << "Edit8" << QRect(80, 64, 25, 21) << 11;
    QTest::newRow("BitBtn3") << "BitBtn3" << QRect(16, 312, 169, 25) << 11;
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(224, 312, 91, 25) << 11;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(328, 312, 91, 25) << 11;
}

void TstEinstellDialog::layout()
{
    layoutPruefen(*m_form);
}

void TstEinstellDialog::beschriftungUndReihenfolge()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Einstellungen"));
    QVERIFY(m_form->BitBtn1->font().bold());
    QCOMPARE(m_form->BitBtn1->Glyph().size(), QSize(16, 16));
    QCOMPARE(m_form->BitBtn2->Glyph().size(), QSize(16, 16));
    QCOMPARE(m_form->RadioGroup2->Button(2)->text(), QStringLiteral("WAV-Datei"));
    QCOMPARE(m_form->Label1->text(), QStringLiteral("Zahl  [s]:"));
    QCOMPARE(m_form->Label5->text(), QStringLiteral("Signal ab: "));
    QCOMPARE(m_form->Label6->text(), QStringLiteral("Zeit  [min : s]"));
    QCOMPARE(m_form->Label7->pos(), QPoint(107, 44));
    // Tab order: Beenden, Abbrechen, the groups, the defaults button, the fields;
    // a radio button by its caption.
    QStringList reihe;
    QWidget *w = m_form->BitBtn1;
    // The focus chain is a ring, so the walk ends when it is back at BitBtn1. Widgets that do not
    // take the Tab key, such as labels, are passed over. Whether a field is enabled is not asked,
    // so the fields of both modes appear in the list.
    do {
        if (w->focusPolicy() & Qt::TabFocus) {
            const auto *knopf = qobject_cast<QRadioButton *>(w);
            reihe << (knopf ? knopf->text() : w->objectName());
        }
        w = w->nextInFocusChain();
    } while (w != m_form->BitBtn1);
    const QStringList erwartet{QStringLiteral("BitBtn1"),
                               QStringLiteral("BitBtn2"),
                               QStringLiteral("Zahl (Sekunden; max. 1000 s = 16,6 min)"),
                               QStringLiteral("Zeit (Minuten:Sekunden; max. 10 min)"),
                               QStringLiteral("kein Ton"),
                               QStringLiteral("System-Ton"),
                               QStringLiteral("WAV-Datei"),
                               QStringLiteral("BitBtn3"),
                               QStringLiteral("Edit1"),
                               QStringLiteral("Edit2"),
                               QStringLiteral("Edit3"),
                               QStringLiteral("Edit4"),
                               QStringLiteral("Edit5"),
                               QStringLiteral("Edit6"),
                               QStringLiteral("Edit7"),
                               QStringLiteral("Edit8")};
    QCOMPARE(reihe, erwartet);
}

QTEST_MAIN(TstEinstellDialog)
#include "tst_einstelldialog.moc"
