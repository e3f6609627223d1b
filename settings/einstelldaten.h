// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's one settings record. The record, its byte image and the
// defaults are the core's (kern/einstelldaten.h); here they meet Qt's bytes.

#include "kern/einstelldaten.h"

#include <QByteArray>
#include <QtGlobal>

/** Size of the record's byte image and of the settings file. */
constexpr qsizetype kDateiGroesse = qsizetype(kBildGroesse);

/** The 768-byte little-endian image of a record. */
QByteArray alsBytes(const TEinstellDaten &daten);
/** Copies @p bytes over the start of the record's image; bytes beyond 768 are ignored. */
void ausBytes(TEinstellDaten &daten, const QByteArray &bytes);

extern TEinstellDaten Einstellungen;

/** Writes the default values into Einstellungen. */
void StandardWerte();
