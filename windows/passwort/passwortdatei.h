// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The installation's password setting: a file holding one salted hash,
// never the password, in %ProgramData%\Stoppfink. Administrators and SYSTEM
// may change it, every user may read it (the dialog runs as the user).

#include "kern/passworthash.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace win {

/** Where the dialog reads the setting; empty for the installation's. Changed only by tests. */
extern std::wstring PasswortDatei;

/** %ProgramData%\Stoppfink\passwort; empty where Windows names no such folder. */
std::wstring installationsDatei();

/** PasswortDatei, or the installation's where it is empty. */
std::wstring passwortDateiPfad();

/** What the setting's file holds, as far as a check needs it. */
struct Einstellung
{
    /** NichtEingerichtet, NichtLesbar or NichtVerstanden where there is no hash. */
    kern::Pruefung zustand = kern::Pruefung::NichtEingerichtet;
    std::string hash;
    /** Why it is NichtLesbar: the error of the failed call, or 0 for a file that is no regular file. */
    DWORD fehler = 0;
};

/**
 * Reads the setting at @p pfad, at most kern::kEinstellungHoechstens bytes
 * and one more, as kern::hashEinstellungAuslegen takes it apart. Only a
 * file on a disk is read; a folder, a device or a pipe is no setting.
 */
Einstellung einstellungLesen(const std::wstring &pfad);

/**
 * Checks the @p laenge characters at @p eingabe against the setting in
 * @p datei, as kern::passwortVergleichen decides; the copies made for it are
 * wiped. Where there is no answer, @p meldung (if given) gets the message
 * that says why and how to mend it.
 */
kern::Pruefung passwortPruefen(const wchar_t *eingabe, std::size_t laenge, const std::wstring &datei,
                               std::wstring *meldung = nullptr);

/** Why @p passwort cannot be set, in German (kern::passwortMangel decides); empty when it can. */
std::wstring passwortFehler(std::wstring_view passwort);

/**
 * Replaces the setting @p datei with the hash of @p passwort at @p kosten
 * (iterations, 0 for the default), whole or not at all. The folders that
 * are missing are made, with the rights above: only Administrators and
 * SYSTEM change them, users read. @return an error message, empty on success
 */
std::wstring passwortSetzen(std::wstring_view passwort, const std::wstring &datei, unsigned long kosten = 0);

/**
 * Replaces the setting @p datei with the hash in the setting @p quelle (made
 * beforehand, as by stoppfink-passwort QUELLE), whole or not at all, the
 * folders made as by passwortSetzen. Only a setting of one hash that the
 * dialog can check is taken over. @return an error message, empty on success
 */
std::wstring einstellungUebernehmen(const std::wstring &quelle, const std::wstring &datei);

/** Writes the setting @p datei anew with the one line @p hash, as passwortSetzen does. */
std::wstring hashSchreiben(const std::string &hash, const std::wstring &datei);

/** The system's text for the error @p fehler, without the full stop at its end. */
std::wstring systemFehlerText(DWORD fehler);

} // namespace win
