// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings file: where it is, and loading and saving Einstellungen.

#include <QByteArray>
#include <QString>

/** The settings directory with a trailing separator: the file system's bytes, not necessarily UTF-8. */
extern QByteArray EinstellPfad;
/** The settings file's name inside EinstellPfad. */
extern QString EinstellDatei;

/** EinstellPfad from the working directory, with the separator appended. */
void einstellPfadSetzen();

/**
 * Loads the settings file over Einstellungen. Nothing under its name (or a
 * directory): nothing happens. A file that cannot be opened, or a name that
 * cannot even be looked up: the error box, defaults kept. A short file: its
 * bytes are taken and platform::Fehler ("Stream-Lesefehler") is thrown.
 */
void EinstellungenLaden();
/**
 * Writes Einstellungen into the first 768 bytes of the settings file, keeping
 * anything behind them. A new file appears whole or not at all; one that
 * another copy of the program created meanwhile is written into like any
 * existing file. What a killed save left beside it is removed first. A file
 * that cannot be opened or created gives a plain box; a failed write throws
 * platform::Fehler ("Stream-Schreibfehler").
 */
void EinstellungenSpeichern();
