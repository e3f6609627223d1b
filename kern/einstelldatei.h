// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings file's policy: when it is read, when it is created or written
// into, and which message each failure gives. The front end gives it the
// file (EinstellDateiSystem) and shows the message in the box it names.

#include "kern/einstelldaten.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kern {

/**
 * The settings file as the system has it, under the one full name the front
 * end has chosen (the settings folder and "Einstell.DAT").
 *
 * Front end implementors note: every call opens what it needs and closes it
 * again before it returns; no handle lives between calls. A file is opened
 * without sharing, so that a file another copy holds counts as one that
 * cannot be opened. Nothing here may show a message: the policy decides.
 */
class EinstellDateiSystem
{
public:
    virtual ~EinstellDateiSystem() = default;

    enum class Fund {
        Nichts, ///< nothing, or a folder: no file
        Datei,  ///< something that is not a folder
        Unklar, ///< the name could not be looked up, so a file may well be there
    };
    /** What is found under the name. */
    virtual Fund nachsehen() = 0;

    /** Opens the file to read and reads up to @p hoechstens bytes from its start into @p bytes; false when it
     * cannot be opened. */
    virtual bool lesen(std::size_t hoechstens, std::vector<std::uint8_t> &bytes) = 0;

    /** Removes what a save that was killed left beside the file. */
    virtual void resteEntfernen() = 0;

    enum class Anlegen {
        Angelegt,         ///< the new file holds the image, on the disk
        NichtErzeugt,     ///< it could not be created
        NichtGeschrieben, ///< writing or flushing failed; nothing is left
        Vergeben,         ///< the name was taken meanwhile (another copy was quicker); nothing written
    };
    /** Creates the file holding @p bild, whole or not at all; never replaces anything. */
    virtual Anlegen neuAnlegen(const EinstellBild &bild) = 0;

    enum class Schreiben {
        Geschrieben,      ///< every byte reached the disk
        NichtGeoeffnet,   ///< the existing file cannot be opened to write
        NichtGeschrieben, ///< opened, but writing, flushing or closing failed
    };
    /** Writes @p bild at the start of the existing file, keeping what lies behind it. */
    virtual Schreiben schreiben(const EinstellBild &bild) = 0;
};

/** What the front end shows after a load or a save, and in which box. */
struct DateiMeldung
{
    enum class Box {
        Keine,    ///< nothing to show
        Fehler,   ///< the error box: caption "Fehler", stop icon
        Hinweis,  ///< the plain box: the application's title, no icon
        Standard, ///< the platform's standard error box: the handler ends there
    };
    Box box = Box::Keine;
    /** UTF-8, with the carriage returns the box shows. */
    std::string text;
};

/**
 * Loads the file over @p daten. @p ordnerBekannt: whether the settings folder
 * is known (without it there is no file to read).
 */
DateiMeldung einstellungenLaden(TEinstellDaten &daten, EinstellDateiSystem &datei, bool ordnerBekannt);

/**
 * Saves @p daten into the file whose full name (UTF-8, for the message) is
 * @p vollerName. @p ordnerBekannt as for the load: without a folder nothing
 * is written, as a bare name would land wherever the process is now.
 */
DateiMeldung einstellungenSpeichern(const TEinstellDaten &daten, EinstellDateiSystem &datei,
                                    bool ordnerBekannt, const std::string &vollerName);

/** The platform's read error, as a short file gives it. */
inline const char *const kLeseFehlerText = "Stream-Lesefehler";
/** The platform's write error. */
inline const char *const kSchreibFehlerText = "Stream-Schreibfehler";

} // namespace kern
