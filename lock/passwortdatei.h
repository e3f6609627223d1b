// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The installation's password setting: a file holding one salted yescrypt
// hash, never the password itself.

#include "lock/hashpruefung.h"

#include <QByteArray>
#include <QString>

/** Where the password setting is read; set from the build, changed only by tests. */
extern QString PasswortDatei;

/**
 * The helper that checks a typed password against the installation's
 * setting for a user who may not read it, and the one setting it reads; set
 * from the build, changed only by tests.
 */
struct PasswortPrueferOrt
{
    QString programm;
    QString datei;
};
extern PasswortPrueferOrt PasswortPruefer;

/** The group that may read the installation's setting: the helper's. */
extern const char kPasswortGruppe[];

/**
 * Checks @p eingabe against the setting in @p datei; the copies made for it
 * are wiped. An entry that no password can be (too long, or holding a NUL) is
 * wrong, not a missing setting. Where there is no answer, @p meldung (if
 * given) gets the message that says why and how to mend it. The
 * installation's setting, which the user may not read, is checked by the
 * helper.
 *
 * The setting is one line, the hash; blank lines and lines that start with
 * "#" around it are left aside.
 */
Pruefung passwortPruefen(const QString &eingabe, const QString &datei = PasswortDatei,
                         QString *meldung = nullptr);

/**
 * yescrypt's cost as crypt_gensalt counts it: 1 (cheapest) to 11, each step
 * about twice the time and memory of the one before. 0 leaves it to
 * libxcrypt, at its default cost for yescrypt: what the program stores.
 */
constexpr unsigned long kHashStandardkosten = 0;

/** A new salted yescrypt hash of @p passwort at @p kosten; empty on failure. */
QByteArray passwortHash(const QString &passwort, unsigned long kosten = kHashStandardkosten);

/** Why @p passwort cannot be set, in German (kern::passwortMangel decides); empty when it can. */
QString passwortFehler(const QString &passwort);

/**
 * Replaces the setting atomically with the hash of @p passwort at @p kosten,
 * kept from other accounts: readable by the group kPasswortGruppe and
 * writable by the owner (0640) where the file can be given that group, else
 * readable and writable by the owner only (0600). A symbolic link stays, and
 * the regular file at the end of its chain is replaced, in its own folder; a
 * link that leads nowhere, in a circle or to anything else changes nothing.
 * @p hinweis (if given) gets a note for the administrator, where the
 * installation's setting lacks its group. @return an error message, empty on
 * success
 */
QString passwortSetzen(const QString &passwort, const QString &datei = PasswortDatei,
                       unsigned long kosten = kHashStandardkosten, QString *hinweis = nullptr);
