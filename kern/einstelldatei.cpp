// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/einstelldatei.h"

namespace kern {

namespace {

const char *const kNichtGeoeffnet = "Die Einstellungs-Datei\rkonnte nicht ge\xc3\xb6"
                                    "ffnet werden!";
const char *const kNichtErzeugt = "Fehler beim Erzeugen einer neuen Einstellungs-Datei!";

} // namespace

DateiMeldung einstellungenLaden(TEinstellDaten &daten, EinstellDateiSystem &datei, bool ordnerBekannt)
{
    using Box = DateiMeldung::Box;
    // Without a settings folder there is no file to read: say so, keep the defaults.
    if (!ordnerBekannt)
        return {Box::Fehler, kNichtGeoeffnet};
    // A name that cannot even be looked up may well hide a file: that is no reason for the defaults.
    if (datei.nachsehen() == EinstellDateiSystem::Fund::Nichts)
        return {};
    std::vector<std::uint8_t> bild;
    if (!datei.lesen(kBildGroesse, bild))
        return {Box::Fehler, kNichtGeoeffnet};
    ausBild(daten, bild.data(), bild.size());
    if (bild.size() < kBildGroesse)
        return {Box::Standard, kLeseFehlerText};
    return {};
}

DateiMeldung einstellungenSpeichern(const TEinstellDaten &daten, EinstellDateiSystem &datei,
                                    bool ordnerBekannt, const std::string &vollerName)
{
    using Box = DateiMeldung::Box;
    using Fund = EinstellDateiSystem::Fund;
    const std::string nichtGespeichert = " Fehler beim Speichern von: \r" + vollerName;
    if (!ordnerBekannt)
        return {Box::Hinweis, nichtGespeichert};
    // What an earlier save that was killed left behind goes now.
    datei.resteEntfernen();
    const EinstellBild bild = alsBild(daten);
    if (datei.nachsehen() == Fund::Nichts) {
        // Never a short or empty file that every later start would read short.
        switch (datei.neuAnlegen(bild)) {
        case EinstellDateiSystem::Anlegen::Angelegt:
            return {};
        case EinstellDateiSystem::Anlegen::NichtErzeugt:
            return {Box::Hinweis, kNichtErzeugt};
        case EinstellDateiSystem::Anlegen::NichtGeschrieben:
            return {Box::Standard, kSchreibFehlerText};
        case EinstellDateiSystem::Anlegen::Vergeben:
            // Another copy created it first: saved into as the file that now
            // exists. A name that still leads to no file (a link to nowhere)
            // cannot take one.
            if (datei.nachsehen() == Fund::Nichts)
                return {Box::Hinweis, kNichtErzeugt};
            break;
        }
    }
    // An existing file is written in place, so whatever it holds behind the record stays.
    switch (datei.schreiben(bild)) {
    case EinstellDateiSystem::Schreiben::Geschrieben:
        return {};
    case EinstellDateiSystem::Schreiben::NichtGeoeffnet:
        return {Box::Hinweis, nichtGespeichert};
    case EinstellDateiSystem::Schreiben::NichtGeschrieben:
        break;
    }
    // Only bytes that reached the disk count as saved.
    return {Box::Standard, kSchreibFehlerText};
}

} // namespace kern
