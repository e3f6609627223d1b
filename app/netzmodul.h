// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The network view's module, loaded when --netz asks for it.

#include "netz/modul.h"

#include <QString>

/**
 * Where the program takes the module from, never from the working directory
 * or the environment: beside the build tree's own program, the build tree's
 * module; otherwise the installed one, in the library folder of the prefix
 * the running program is installed under (found through the kernel's record
 * of the program's file, not through what it was called as).
 */
QString netzModulPfad();

/**
 * Loads the module once and for all (it is never unloaded).
 * @return its entry, or null with a German message in @p fehler that names
 * the file and what is wrong with it
 */
netz::Modul *netzModulLaden(QString *fehler);
