// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/einstelldaten.h"

// Holds the one settings record and converts it to and from a fixed image of 768 bytes. Writing
// and reading share the same offsets and the same table of number fields, so both directions stay
// in step. Numbers are little-endian on every machine; each text is a length byte followed by 250
// characters.
TEinstellDaten Einstellungen;

QByteArray alsBytes(const TEinstellDaten &daten)
{
    const EinstellBild bild = alsBild(daten);
    return QByteArray(reinterpret_cast<const char *>(bild.data()), kDateiGroesse);
}

void ausBytes(TEinstellDaten &daten, const QByteArray &bytes)
{
    ausBild(daten, reinterpret_cast<const std::uint8_t *>(bytes.constData()),
            static_cast<std::size_t>(bytes.size()));
}

void StandardWerte()
{
    StandardWerte(Einstellungen);
}
