// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/einstelldatei.h"

#include "platform/datei.h"
#include "platform/meldungen.h"
#include "platform/platform.h"
#include "settings/einstelldaten.h"

#include <QFile>

QByteArray EinstellPfad;
QString EinstellDatei;

namespace {

/** The settings file's full name, as the file system knows it. */
QByteArray vollerName()
{
    return EinstellPfad + QFile::encodeName(EinstellDatei);
}

} // namespace

void einstellPfadSetzen()
{
    EinstellPfad = platform::GetCurrentDirectoryA();
    if (!EinstellPfad.isEmpty() && !EinstellPfad.endsWith(platform::Trenner))
        EinstellPfad += platform::Trenner;
}

void EinstellungenLaden()
{
    if (EinstellPfad.isEmpty())
        einstellPfadSetzen();
    const QString kannNicht = QStringLiteral("Die Einstellungs-Datei\rkonnte nicht geöffnet werden!");
    // Without a working directory there is no file to read: say so, keep the defaults.
    if (EinstellPfad.isEmpty()) {
        platform::fehlerBox(kannNicht);
        return;
    }
    const QByteArray name = vollerName();
    // A name that cannot even be looked up may well hide a file: that is no reason for the defaults.
    if (platform::Datei::nachsehen(name) == platform::Datei::Fund::Nichts)
        return;
    platform::Datei datei(name, platform::Datei::Art::Lesen);
    if (!datei.offen()) {
        platform::fehlerBox(kannNicht);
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
        platform::hinweisBox(nichtGespeichert);
        return;
    }
    // What an earlier save that was killed left behind goes now.
    platform::Datei::resteEntfernen(name);
    if (platform::Datei::nachsehen(name) == platform::Datei::Fund::Nichts) {
        const QString nichtErzeugt = QStringLiteral("Fehler beim Erzeugen einer neuen Einstellungs-Datei!");
        // Never a short or empty file that every later start would read short.
        switch (platform::Datei::neuAnlegen(name, alsBytes(Einstellungen))) {
        case platform::Datei::Anlegen::Angelegt:
            return;
        case platform::Datei::Anlegen::NichtErzeugt:
            platform::hinweisBox(nichtErzeugt);
            return;
        case platform::Datei::Anlegen::NichtGeschrieben:
            throw platform::Fehler(QString::fromLatin1(platform::SchreibFehlerText));
        case platform::Datei::Anlegen::Vergeben:
            // Another copy created it first: saved into as the file that now
            // exists. A name that still leads to no file (a link to nowhere)
            // cannot take one.
            if (platform::Datei::nachsehen(name) == platform::Datei::Fund::Nichts) {
                platform::hinweisBox(nichtErzeugt);
                return;
            }
            break;
        }
    }
    // An existing file is written in place, so whatever it holds behind the record stays.
    platform::Datei datei(name, platform::Datei::Art::Schreiben);
    if (!datei.offen()) {
        platform::hinweisBox(nichtGespeichert);
        return;
    }
    const bool geschrieben = datei.schreiben(alsBytes(Einstellungen));
    // Only bytes that reached the disk count as saved.
    if (!datei.schliessen() || !geschrieben)
        throw platform::Fehler(QString::fromLatin1(platform::SchreibFehlerText));
}
