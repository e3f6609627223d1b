// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings file of the Windows program: where it is, the file as the
// core's policy asks for it, and loading and saving Einstellungen.

#include "kern/einstelldatei.h"

#include <string>

namespace win {

/** The settings folder with a trailing backslash; empty while the working folder is unknown. */
extern std::wstring EinstellPfad;
/** The settings file's name inside EinstellPfad. */
extern std::wstring EinstellDatei;

/** EinstellPfad from the working folder, with the backslash appended (a drive root keeps its one). */
void einstellPfadSetzen();

/**
 * The settings file under one full name, with Win32's own calls. A read
 * shares the file with other readers only, so a copy that is writing it
 * cannot be read half-written; a write shares it with nobody. A new file is
 * written beside it under a name of this process's own and moved into place,
 * never over anything.
 */
class EinstellDateiWin : public kern::EinstellDateiSystem
{
public:
    explicit EinstellDateiWin(std::wstring vollerName);

    Fund nachsehen() override;
    bool lesen(std::size_t hoechstens, std::vector<std::uint8_t> &bytes) override;
    void resteEntfernen() override;
    Anlegen neuAnlegen(const EinstellBild &bild) override;
    Schreiben schreiben(const EinstellBild &bild) override;

    /** The name a new file of this process is written under first. */
    std::wstring nebenName() const;

private:
    std::wstring m_name;
};

/**
 * Loads the settings file over Einstellungen (the folder set first if it is
 * not yet known). A file that cannot be opened: the error box. A short file:
 * its bytes are taken and win::Fehler ("Stream-Lesefehler") is thrown.
 */
void EinstellungenLaden();
/**
 * Writes Einstellungen into the first 768 bytes of the settings file. A file
 * that cannot be opened or created: the plain box; a failed write throws
 * win::Fehler ("Stream-Schreibfehler").
 */
void EinstellungenSpeichern();

} // namespace win
