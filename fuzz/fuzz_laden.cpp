// SPDX-License-Identifier: GPL-3.0-or-later
//
// The settings loader fed any bytes as the settings file: it must not crash,
// must read nothing beyond the record, and the record must equal the file's
// first 768 bytes (or the file over the defaults, when it is shorter).

#include "platform/meldungen.h"
#include "platform/platform.h"
#include "platform/testhilfe/aufzeichner.h"
#include "settings/einstelldatei.h"
#include "settings/einstelldaten.h"

#include <QByteArray>
#include <QDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

QByteArray &ordner()
{
    static QByteArray pfad = [] {
        char vorlage[] = "/tmp/fuzz-laden-XXXXXX";
        const char *o = mkdtemp(vorlage);
        if (!o)
            std::abort();
        return QByteArray(o);
    }();
    return pfad;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *daten, std::size_t groesse)
{
    // A readable file never gives a box; anything recorded is a fault.
    static Aufzeichner aufzeichner;
    EinstellPfad = ordner() + '/';
    EinstellDatei = QStringLiteral("Einstell.DAT");
    const QByteArray datei = ordner() + "/Einstell.DAT";
    std::FILE *f = std::fopen(datei.constData(), "wb");
    if (!f || std::fwrite(daten, 1, groesse, f) != groesse || std::fclose(f) != 0)
        std::abort();

    Einstellungen = TEinstellDaten();
    StandardWerte();
    QByteArray erwartet = alsBytes(Einstellungen);
    std::memcpy(erwartet.data(), daten, std::min<std::size_t>(groesse, kDateiGroesse));

    bool lesefehler = false;
    try {
        EinstellungenLaden();
    } catch (const platform::Fehler &f) {
        lesefehler = f.text() == QLatin1String(platform::LeseFehlerText);
        if (!lesefehler)
            std::abort();
    }
    if (lesefehler != (groesse < std::size_t(kDateiGroesse)) || !aufzeichner.boxen.isEmpty())
        std::abort();
    if (alsBytes(Einstellungen) != erwartet)
        std::abort();
    // Every name reads as at most 250 characters, whatever its length byte says.
    for (const TKurzText *text :
         {&Einstellungen.WavSignal1, &Einstellungen.WavSignal2, &Einstellungen.WavSignal3})
        if (text->text().size() > TKurzText::Kapazitaet)
            std::abort();
    return 0;
}
