// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Taking the settings dialog's entries over into the record, with every
// value forced into its limits. The front end hands in what its fields and
// groups hold and shows the message the result names, in the box it names.

#include "kern/einstelldaten.h"

#include <array>
#include <cstddef>
#include <string>

namespace kern {

/** What the settings dialog holds when it is confirmed. */
struct DialogEingaben
{
    /** The display mode's item (RadioGroup1), -1 for none. */
    int anzeige = -1;
    /** The sound mode's item (RadioGroup2), -1 for none. */
    int tonsignal = -1;
    /** The texts of Edit1 to Edit8, in that order (feld[0] is Edit1). */
    std::array<std::u16string, 8> feld;
};

enum class Uebernahme {
    /** Every value was within its limits. */
    Uebernommen,
    /** Some were corrected: the front end shows the message in its error box, then saves. */
    Korrigiert,
    /**
     * A field's text is no integer: the record holds what was taken over
     * before that field; the front end shows the message as the platform's
     * conversion error (its standard error box) and neither saves nor closes.
     */
    KeineZahl,
};

struct UebernahmeErgebnis
{
    Uebernahme art = Uebernahme::Uebernommen;
    /** With KeineZahl the field (1 to 8) whose text is no integer. */
    int feld = 0;
    /** The message to show (UTF-8); empty with Uebernommen. */
    std::string meldung;
};

/** The message shown when anything was corrected, UTF-8, with its two carriage returns. */
std::string korrekturMeldung();

/** Writes @p eingaben into @p daten in the dialog's order, correcting as it goes. */
UebernahmeErgebnis datenUebernehmen(TEinstellDaten &daten, const DialogEingaben &eingaben);

} // namespace kern
