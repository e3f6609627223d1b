// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The installation's password setting: a file holding one salted yescrypt
// hash, never the password itself.

#include <QByteArray>
#include <QString>

/** Where the password setting is read; set from the build, changed only by tests. */
extern QString PasswortDatei;

/** The longest password that can be set, in bytes of UTF-8: crypt takes no longer phrase. */
constexpr int kPasswortHoechstens = 511;

enum class Pruefung {
    Richtig,
    Falsch,
    NichtEingerichtet, ///< no file, or one with nothing but blank lines and comments
    NichtLesbar,       ///< a file that cannot be read, or that is no regular file
    NichtVerstanden    ///< a file that holds something other than one usable hash
};

/**
 * Checks @p eingabe against the setting in @p datei; the copies made for it
 * are wiped. An entry that no password can be (too long, or holding a NUL) is
 * wrong, not a missing setting. Where there is no answer, @p meldung (if
 * given) gets the message that says why and how to mend it.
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

/** Why @p passwort cannot be set, in German; empty when it can. */
QString passwortFehler(const QString &passwort);

/**
 * Replaces the setting atomically with the hash of @p passwort at @p kosten:
 * readable by all, writable by the owner only. A symbolic link stays, and the
 * regular file at the end of its chain is replaced, in its own folder; a link
 * that leads nowhere, in a circle or to anything else changes nothing.
 * @return an error message, empty on success
 */
QString passwortSetzen(const QString &passwort, const QString &datei = PasswortDatei,
                       unsigned long kosten = kHashStandardkosten);
