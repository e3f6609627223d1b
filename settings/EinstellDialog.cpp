// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/EinstellDialog.h"

#include "platform/meldungen.h"
#include "platform/zahlen.h"
#include "settings/einstelldatei.h"
#include "settings/einstelldaten.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QShowEvent>

#include <cstdint>
#include <initializer_list>
#include <utility>

// Moves the settings between the global record Einstellungen and the fields of the form. At
// start-up the defaults are set and the file is loaded over them; later each showing that the
// program itself causes refills the fields from the record. On the way back the fields are
// converted, forced into their limits and saved, in that order, before the dialog closes.
// Durations are kept in seconds only, while the form shows them in two notations, of which one is
// enabled at a time.
platform::BeiBedarf<TEinstellDialogForm> EinstellDialogForm;

TEinstellDialogForm::TEinstellDialogForm(QWidget *parent) : platform::TDialog(parent)
{
    setupUi(this);
    platform::pixelHoehen({{this, 11}, {BitBtn1, 11}});
    // Labels take the size of their text, at the places the form gives.
    for (QLabel *beschriftung : findChildren<QLabel *>())
        beschriftung->adjustSize();
    BitBtn1->setGlyph(QStringLiteral("beenden-speichern"));
    BitBtn2->setGlyph(QStringLiteral("abbrechen"));

    // Tab order: Beenden, Abbrechen, the two groups, defaults, then the fields of each phase.
    QList<QWidget *> reihe{BitBtn1, BitBtn2};
    // Button() ends the loop by returning null behind the last button, so the number of buttons is
    // not fixed here.
    for (const platform::TRadioGroup *gruppe : {RadioGroup1, RadioGroup2})
        for (int i = 0; gruppe->Button(i); ++i)
            reihe << gruppe->Button(i);
    reihe << BitBtn3 << Edit1 << Edit2 << Edit3 << Edit4 << Edit5 << Edit6 << Edit7 << Edit8;
    // setTabOrder links just two widgets, so the pairs are joined from front to back to form one
    // chain.
    for (qsizetype i = 1; i < reihe.size(); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);

    using platform::sichererSlot;
    connect(RadioGroup1, &platform::TRadioGroup::Click, this,
            sichererSlot(this, &TEinstellDialogForm::RadioGroup1Click));
    connect(BitBtn1, &QPushButton::clicked, this, sichererSlot(this, &TEinstellDialogForm::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, sichererSlot(this, &TEinstellDialogForm::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, sichererSlot(this, &TEinstellDialogForm::BitBtn3Click));
}

void TEinstellDialogForm::startWerteLaden()
{
    // EinstellungenLaden throws on a file shorter than the record, hence the wrapper.
    platform::sicherAusfuehren([] { FormCreate(); });
}

void TEinstellDialogForm::FormCreate()
{
    // Has to come before loading: with no file the record is left as it is, and a short file
    // replaces only its leading bytes.
    StandardWerte();
    EinstellDatei = QStringLiteral("Einstell.DAT");
    EinstellungenLaden();
}

void TEinstellDialogForm::showEvent(QShowEvent *event)
{
    platform::TDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; refilling then would discard what was typed.
    if (!event->spontaneous())
        platform::sicherAusfuehren([this] { FormShow(); });
}

void TEinstellDialogForm::FormShow()
{
    DatenAnzeigen();
    // Later showings keep the control that had the focus when the dialog closed.
    if (!std::exchange(m_gezeigt, true))
        BitBtn1->setFocus();
}

void TEinstellDialogForm::DatenAnzeigen()
{
    RadioGroup1->setItemIndex(Einstellungen.Anzeige);
    // Called directly so that the enabled fields match the record whether or not setting the index
    // raised Click.
    RadioGroup1Click();
    RadioGroup2->setItemIndex(Einstellungen.Tonsignal);
    // Fills both notations of one duration: 90 shows as 90 and as 1 and 30.
    const auto zeigen = [](QLineEdit *sekunden, QLineEdit *minuten, QLineEdit *rest, std::uint16_t wert) {
        sekunden->setText(QString::number(wert));
        minuten->setText(QString::number(wert / 60));
        rest->setText(QString::number(wert % 60));
    };
    zeigen(Edit1, Edit2, Edit3, Einstellungen.VorbSekunden);
    Edit4->setText(QString::number(Einstellungen.VorbSignalAb));
    zeigen(Edit5, Edit6, Edit7, Einstellungen.ArbeitSekunden);
    Edit8->setText(QString::number(Einstellungen.ArbeitSignalAb));
}

// Enables the fields of the chosen notation, the same ones DatenUebernehmen reads for it; the two
// must be changed together.
void TEinstellDialogForm::RadioGroup1Click()
{
    const bool minuten = RadioGroup1->ItemIndex() == anzeigeMinutenSekunden;
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Edit1, Label4, Edit5})
        w->setEnabled(!minuten);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, Edit2, Edit3, Label6, Edit6, Edit7})
        w->setEnabled(minuten);
}

namespace {

/** The low 16 bits of a converted field. */
std::uint16_t feld16(const QLineEdit *feld)
{
    // The cast wraps, so -1 becomes 65535 and is then cut to the upper limit, not raised to the
    // lower.
    return static_cast<std::uint16_t>(platform::StrToInt(feld->text()));
}

/** Minutes and seconds in 16-bit arithmetic; the minutes are converted first. */
std::uint16_t minutenSekunden(const QLineEdit *minutenFeld, const QLineEdit *sekundenFeld)
{
    // Unsigned, so that large inputs wrap in a defined way. Seconds above 59 carry over: 1 and 75
    // give 135.
    const auto minuten = static_cast<std::uint32_t>(platform::StrToInt(minutenFeld->text()));
    const auto sekunden = static_cast<std::uint32_t>(platform::StrToInt(sekundenFeld->text()));
    return static_cast<std::uint16_t>(minuten * 60u + sekunden);
}

} // namespace

void TEinstellDialogForm::DatenUebernehmen()
{
    int Korrekturen = 0;
    // Counts at most one correction per value, as a value raised to 1 is below either limit used
    // here.
    const auto begrenzen = [&Korrekturen](std::uint16_t &wert, std::uint16_t hoechstens) {
        if (wert < 1) {
            wert = 1;
            ++Korrekturen;
        }
        if (wert > hoechstens) {
            wert = hoechstens;
            ++Korrekturen;
        }
    };
    const auto schwelle = [&Korrekturen](std::uint16_t &wert, const QLineEdit *feld, std::uint16_t dauer) {
        const std::int32_t zahl = platform::StrToInt(feld->text());
        // The sign is tested before narrowing to 16 bits, so -5 becomes 0 and not 65531.
        if (zahl < 0) {
            wert = 0;
            ++Korrekturen;
        } else {
            wert = static_cast<std::uint16_t>(zahl);
        }
        // A threshold may equal its phase but not exceed it: 12 in a phase of 10 seconds becomes
        // 10.
        if (dauer < wert) {
            wert = dauer;
            ++Korrekturen;
        }
    };

    // The button's index is stored as it is, so the order of the buttons must match the constants
    // of the switch below.
    Einstellungen.Anzeige = static_cast<std::uint16_t>(RadioGroup1->ItemIndex());
    Einstellungen.Tonsignal = static_cast<std::uint16_t>(RadioGroup2->ItemIndex());
    switch (Einstellungen.Anzeige) {
    case anzeigeSekunden:
        Einstellungen.VorbSekunden = feld16(Edit1);
        begrenzen(Einstellungen.VorbSekunden, 1000);
        Einstellungen.ArbeitSekunden = feld16(Edit5);
        begrenzen(Einstellungen.ArbeitSekunden, 1000);
        break;
    case anzeigeMinutenSekunden:
        Einstellungen.VorbSekunden = minutenSekunden(Edit2, Edit3);
        begrenzen(Einstellungen.VorbSekunden, 600);
        Einstellungen.ArbeitSekunden = minutenSekunden(Edit6, Edit7);
        begrenzen(Einstellungen.ArbeitSekunden, 600);
        break;
    // Any other index leaves both durations as they were.
    default:
        break;
    }
    // Must follow the switch, since the thresholds are measured against the durations already
    // corrected.
    schwelle(Einstellungen.VorbSignalAb, Edit4, Einstellungen.VorbSekunden);
    schwelle(Einstellungen.ArbeitSignalAb, Edit8, Einstellungen.ArbeitSekunden);
    if (Korrekturen > 0)
        platform::fehlerBox(QStringLiteral("Fehler in den Einstellungsdaten korrigiert!\r\r"
                                           "Kontrollieren Sie eventuell die Einstellungen nochmals!"));
}

void TEinstellDialogForm::BitBtn1Click()
{
    // A text that is no number throws here, so nothing is saved and done() is not reached.
    DatenUebernehmen();
    EinstellungenSpeichern();
    done(platform::mrOk);
}

void TEinstellDialogForm::BitBtn2Click()
{
    done(platform::mrCancel);
}

void TEinstellDialogForm::BitBtn3Click()
{
    // Changes the record at once, but the file only when BitBtn1Click saves.
    StandardWerte();
    DatenAnzeigen();
}
