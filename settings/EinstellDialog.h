// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one settings record of the program, its byte image
// (which is also the settings file's format) and the settings dialog, whose
// creation at start-up fills the record.

#include "komponenten.h"
#include "ui_EinstellDialog.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

/** A text of at most 250 Windows-1252 characters behind a length byte. */
struct TKurzText
{
    static constexpr int Kapazitaet = 250;

    std::uint8_t Laenge = 0;
    std::array<char, Kapazitaet> Zeichen{};

    /** The characters; a length byte above the capacity reads as a full field. */
    QByteArray Text() const;
    /** Sets length and characters; the bytes behind the new text stay as they were. */
    void setText(const QByteArray &text);
};

/** How counts are written (TEinstellDaten::Anzeige); any other stored value writes plain numbers. */
enum AnzeigeArt : std::uint16_t {
    anzeigeSekunden = 0,        ///< right-aligned seconds
    anzeigeMinutenSekunden = 1, ///< "m:ss"
};

/** How a run sounds (TEinstellDaten::Tonsignal); any other stored value gives the system sound. */
enum TonArt : std::uint16_t {
    tonKeiner = 0,
    tonSystem = 1,
    tonWavDateien = 2,
};

/** The settings: durations and thresholds in seconds, display and sound mode, the three WAV files. */
struct TEinstellDaten
{
    std::uint16_t VorbSekunden = 0;
    std::uint16_t VorbSignalAb = 0;
    std::uint16_t ArbeitSignalAb = 0;
    std::uint16_t ArbeitSekunden = 0;
    std::uint16_t TimerFaktor = 0; ///< period of the reset timer in units of 2000 ms
    std::uint16_t Anzeige = 0;     ///< an AnzeigeArt; kept a number, as stored
    std::uint16_t Tonsignal = 0;   ///< a TonArt; kept a number, as stored
    TKurzText WavSignal1;
    TKurzText WavSignal2;
    TKurzText WavSignal3;
    std::uint8_t Fuellbyte = 0;
};

/** Size of the record's byte image and of the settings file. */
constexpr qsizetype kDateiGroesse = 768;

/** The 768-byte little-endian image of a record. */
QByteArray alsBytes(const TEinstellDaten &daten);
/** Copies @p bytes over the start of the record's image; bytes beyond 768 are ignored. */
void ausBytes(TEinstellDaten &daten, const QByteArray &bytes);

extern TEinstellDaten Einstellungen;
/** The settings directory with a trailing separator: the file system's bytes, not necessarily UTF-8. */
extern QByteArray EinstellPfad;
/** The settings file's name inside EinstellPfad. */
extern QString EinstellDatei;

/** Writes the default values into Einstellungen. */
void StandardWerte();
/** EinstellPfad from the working directory, with the separator appended. */
void EinstellPfadSetzen();

/**
 * Loads the settings file over Einstellungen. Nothing under its name (or a
 * directory): nothing happens. A file that cannot be opened, or a name that
 * cannot even be looked up: the error box, defaults kept. A short file: its
 * bytes are taken and platform::Fehler ("Stream-Lesefehler") is thrown.
 */
void EinstellungenLaden();
/**
 * Writes Einstellungen into the first 768 bytes of the settings file, keeping
 * anything behind them. A new file appears whole or not at all. A file that
 * cannot be opened or created gives a plain box; a failed write throws
 * platform::Fehler ("Stream-Schreibfehler").
 */
void EinstellungenSpeichern();

/**
 * The settings dialog. Its creation fills Einstellungen with the defaults and
 * the settings file; each showing fills the fields from Einstellungen, and
 * "Beenden" takes them over with corrections and saves them.
 */
class TEinstellDialogForm : public platform::TDialog, public Ui::TEinstellDialogForm
{
    Q_OBJECT
public:
    explicit TEinstellDialogForm(QWidget *parent = nullptr);

    void DatenAnzeigen();
    /** Takes the fields over into Einstellungen, forced into their limits; throws on a text that is no number. */
    void DatenUebernehmen();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void RadioGroup1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    bool m_gezeigt = false;
};

extern TEinstellDialogForm *EinstellDialogForm;
