// SPDX-License-Identifier: GPL-3.0-or-later
#include "EinstellDialog.h"

#include "datei.h"
#include "meldungen.h"
#include "platform.h"
#include "zahlen.h"

#include <QFile>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShowEvent>
#include <QtEndian>

#include <algorithm>
#include <cstring>

TEinstellDaten Einstellungen;
QByteArray EinstellPfad;
QString EinstellDatei;
TEinstellDialogForm *EinstellDialogForm = nullptr;

namespace {

// Offsets of the record's image.
constexpr qsizetype kZahlen = 0; // seven 16-bit numbers
constexpr qsizetype kWav1 = 14;
constexpr qsizetype kWav2 = 265;
constexpr qsizetype kWav3 = 516;
constexpr qsizetype kFuell = 767;
constexpr qsizetype kTextGroesse = 1 + TKurzText::Kapazitaet;

static_assert(kWav2 == kWav1 + kTextGroesse && kWav3 == kWav2 + kTextGroesse && kFuell == kWav3 + kTextGroesse);
static_assert(kFuell + 1 == kDateiGroesse);

// The seven numbers in the order of the image.
constexpr std::uint16_t TEinstellDaten::*kZahlFelder[] = {
    &TEinstellDaten::VorbSekunden,   &TEinstellDaten::VorbSignalAb, &TEinstellDaten::ArbeitSignalAb,
    &TEinstellDaten::ArbeitSekunden, &TEinstellDaten::TimerFaktor,  &TEinstellDaten::Anzeige,
    &TEinstellDaten::Tonsignal,
};

void textSchreiben(const TKurzText &text, char *ziel)
{
    ziel[0] = static_cast<char>(text.Laenge);
    std::memcpy(ziel + 1, text.Zeichen.data(), text.Zeichen.size());
}

void textLesen(TKurzText &text, const char *quelle)
{
    text.Laenge = static_cast<std::uint8_t>(quelle[0]);
    std::memcpy(text.Zeichen.data(), quelle + 1, text.Zeichen.size());
}

/** The settings file's full name, as the file system knows it. */
QByteArray vollerName()
{
    return EinstellPfad + QFile::encodeName(EinstellDatei);
}

} // namespace

QByteArray TKurzText::Text() const
{
    return QByteArray(Zeichen.data(), std::min<int>(Laenge, Kapazitaet));
}

void TKurzText::setText(const QByteArray &text)
{
    const auto n = static_cast<std::size_t>(std::min<qsizetype>(text.size(), Kapazitaet));
    std::memcpy(Zeichen.data(), text.constData(), n);
    Laenge = static_cast<std::uint8_t>(n);
}

QByteArray alsBytes(const TEinstellDaten &daten)
{
    QByteArray bild(kDateiGroesse, '\0');
    char *p = bild.data();
    for (qsizetype i = 0; i < 7; ++i)
        qToLittleEndian(daten.*kZahlFelder[i], p + kZahlen + 2 * i);
    textSchreiben(daten.WavSignal1, p + kWav1);
    textSchreiben(daten.WavSignal2, p + kWav2);
    textSchreiben(daten.WavSignal3, p + kWav3);
    p[kFuell] = static_cast<char>(daten.Fuellbyte);
    return bild;
}

void ausBytes(TEinstellDaten &daten, const QByteArray &bytes)
{
    QByteArray bild = alsBytes(daten);
    std::memcpy(bild.data(), bytes.constData(), static_cast<std::size_t>(std::min(bytes.size(), kDateiGroesse)));
    const char *p = bild.constData();
    for (qsizetype i = 0; i < 7; ++i)
        daten.*kZahlFelder[i] = qFromLittleEndian<std::uint16_t>(p + kZahlen + 2 * i);
    textLesen(daten.WavSignal1, p + kWav1);
    textLesen(daten.WavSignal2, p + kWav2);
    textLesen(daten.WavSignal3, p + kWav3);
    daten.Fuellbyte = static_cast<std::uint8_t>(p[kFuell]);
}

void StandardWerte()
{
    Einstellungen.VorbSekunden = 10;
    Einstellungen.VorbSignalAb = 3;
    Einstellungen.ArbeitSignalAb = 3;
    Einstellungen.ArbeitSekunden = 60;
    Einstellungen.TimerFaktor = 2;
    Einstellungen.Anzeige = anzeigeMinutenSekunden;
    Einstellungen.Tonsignal = tonWavDateien;
    Einstellungen.WavSignal1.setText("signal1.wav");
    Einstellungen.WavSignal2.setText("signal2.wav");
    Einstellungen.WavSignal3.setText("signal3.wav");
}

void EinstellPfadSetzen()
{
    EinstellPfad = platform::GetCurrentDirectoryA();
    if (!EinstellPfad.isEmpty() && !EinstellPfad.endsWith(platform::Trenner))
        EinstellPfad += platform::Trenner;
}

void EinstellungenLaden()
{
    if (EinstellPfad.isEmpty())
        EinstellPfadSetzen();
    const QString kannNicht = QStringLiteral("Die Einstellungs-Datei\rkonnte nicht geöffnet werden!");
    // Without a working directory there is no file to read: say so, keep the defaults.
    if (EinstellPfad.isEmpty()) {
        platform::FehlerBox(kannNicht);
        return;
    }
    const QByteArray name = vollerName();
    // A name that cannot even be looked up may well hide a file: that is no reason for the defaults.
    if (platform::Datei::nachsehen(name) == platform::Datei::Fund::Nichts)
        return;
    platform::Datei datei(name, platform::Datei::Art::Lesen);
    if (!datei.offen()) {
        platform::FehlerBox(kannNicht);
        return;
    }
    const QByteArray bild = datei.lesen(kDateiGroesse);
    ausBytes(Einstellungen, bild);
    datei.schliessen();
    if (bild.size() < kDateiGroesse)
        throw platform::Fehler(QString::fromLatin1(platform::LeseFehlerText));
}

void EinstellungenSpeichern()
{
    const QByteArray name = vollerName();
    const QString nichtGespeichert =
        QStringLiteral(" Fehler beim Speichern von: \r") + QFile::decodeName(name);
    if (EinstellPfad.isEmpty()) {
        // No working directory: a bare name would land wherever the process is now.
        platform::HinweisBox(nichtGespeichert);
        return;
    }
    if (platform::Datei::nachsehen(name) == platform::Datei::Fund::Nichts) {
        // Never a short or empty file that every later start would read short.
        switch (platform::Datei::neuAnlegen(name, alsBytes(Einstellungen))) {
        case platform::Datei::Anlegen::Angelegt:
            return;
        case platform::Datei::Anlegen::NichtErzeugt:
            platform::HinweisBox(QStringLiteral("Fehler beim Erzeugen einer neuen Einstellungs-Datei!"));
            return;
        case platform::Datei::Anlegen::NichtGeschrieben:
            throw platform::Fehler(QString::fromLatin1(platform::SchreibFehlerText));
        }
    }
    // An existing file is written in place, so whatever it holds behind the record stays.
    platform::Datei datei(name, platform::Datei::Art::Schreiben);
    if (!datei.offen()) {
        platform::HinweisBox(nichtGespeichert);
        return;
    }
    const bool geschrieben = datei.schreiben(alsBytes(Einstellungen));
    // Only bytes that reached the disk count as saved.
    if (!datei.schliessen() || !geschrieben)
        throw platform::Fehler(QString::fromLatin1(platform::SchreibFehlerText));
}

TEinstellDialogForm::TEinstellDialogForm(QWidget *parent) : platform::TDialog(parent)
{
    setupUi(this);
    platform::PixelHoehen({{this, 11}, {BitBtn1, 11}});
    // Labels take the size of their text, at the places the form gives.
    for (QLabel *beschriftung : findChildren<QLabel *>())
        beschriftung->adjustSize();
    BitBtn1->setGlyph(QStringLiteral("beenden-speichern"));
    BitBtn2->setGlyph(QStringLiteral("abbrechen"));

    // Tab order: Beenden, Abbrechen, the two groups, defaults, then the fields of each phase.
    QList<QWidget *> reihe{BitBtn1, BitBtn2};
    for (const platform::TRadioGroup *gruppe : {RadioGroup1, RadioGroup2})
        for (int i = 0; gruppe->Button(i); ++i)
            reihe << gruppe->Button(i);
    reihe << BitBtn3 << Edit1 << Edit2 << Edit3 << Edit4 << Edit5 << Edit6 << Edit7 << Edit8;
    for (qsizetype i = 1; i < reihe.size(); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);

    const auto sicher = [this](void (TEinstellDialogForm::*handler)()) {
        return [this, handler] { platform::Abfangen([this, handler] { (this->*handler)(); }); };
    };
    connect(RadioGroup1, &platform::TRadioGroup::Click, this, sicher(&TEinstellDialogForm::RadioGroup1Click));
    connect(BitBtn1, &QPushButton::clicked, this, sicher(&TEinstellDialogForm::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, sicher(&TEinstellDialogForm::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, sicher(&TEinstellDialogForm::BitBtn3Click));

    platform::Abfangen([this] { FormCreate(); });
}

void TEinstellDialogForm::FormCreate()
{
    StandardWerte();
    EinstellDatei = QStringLiteral("Einstell.DAT");
    EinstellungenLaden();
}

void TEinstellDialogForm::showEvent(QShowEvent *event)
{
    platform::TDialog::showEvent(event);
    if (!event->spontaneous())
        platform::Abfangen([this] { FormShow(); });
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
    RadioGroup1Click();
    RadioGroup2->setItemIndex(Einstellungen.Tonsignal);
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
    return static_cast<std::uint16_t>(platform::StrToInt(feld->text()));
}

/** Minutes and seconds in 16-bit arithmetic; the minutes are converted first. */
std::uint16_t minutenSekunden(const QLineEdit *minutenFeld, const QLineEdit *sekundenFeld)
{
    const auto minuten = static_cast<std::uint32_t>(platform::StrToInt(minutenFeld->text()));
    const auto sekunden = static_cast<std::uint32_t>(platform::StrToInt(sekundenFeld->text()));
    return static_cast<std::uint16_t>(minuten * 60u + sekunden);
}

} // namespace

void TEinstellDialogForm::DatenUebernehmen()
{
    int Korrekturen = 0;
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
        if (zahl < 0) {
            wert = 0;
            ++Korrekturen;
        } else {
            wert = static_cast<std::uint16_t>(zahl);
        }
        if (dauer < wert) {
            wert = dauer;
            ++Korrekturen;
        }
    };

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
    default:
        break;
    }
    schwelle(Einstellungen.VorbSignalAb, Edit4, Einstellungen.VorbSekunden);
    schwelle(Einstellungen.ArbeitSignalAb, Edit8, Einstellungen.ArbeitSekunden);
    if (Korrekturen > 0)
        platform::FehlerBox(QStringLiteral("Fehler in den Einstellungsdaten korrigiert!\r\r"
                                           "Kontrollieren Sie eventuell die Einstellungen nochmals!"));
}

void TEinstellDialogForm::BitBtn1Click()
{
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
    StandardWerte();
    DatenAnzeigen();
}
