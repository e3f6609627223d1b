// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/EinstellDialog.h"

#include "kern/korrektur.h"
#include "platform/meldungen.h"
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

void TEinstellDialogForm::DatenUebernehmen()
{
    kern::DialogEingaben eingaben;
    eingaben.anzeige = RadioGroup1->ItemIndex();
    eingaben.tonsignal = RadioGroup2->ItemIndex();
    const QLineEdit *felder[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
    for (std::size_t i = 0; i < eingaben.feld.size(); ++i) {
        const QString text = felder[i]->text();
        eingaben.feld[i].assign(reinterpret_cast<const char16_t *>(text.utf16()),
                                static_cast<std::size_t>(text.size()));
    }
    const kern::UebernahmeErgebnis ergebnis = kern::datenUebernehmen(Einstellungen, eingaben);
    switch (ergebnis.art) {
    case kern::Uebernahme::KeineZahl:
        // The platform's conversion error: it ends the handler, and the
        // standard error box shows it.
        throw platform::Fehler(QString::fromStdString(ergebnis.meldung));
    case kern::Uebernahme::Korrigiert:
        platform::fehlerBox(QString::fromStdString(ergebnis.meldung));
        break;
    case kern::Uebernahme::Uebernommen:
        break;
    }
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
