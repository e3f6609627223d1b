// SPDX-License-Identifier: GPL-3.0-or-later
//
// The entry of the network view's module, found by the program with dlsym().

#include "netz/modul.h"

extern "C" Q_DECL_EXPORT netz::Modul *STOPPFINK_NETZ_EINSTIEG()
{
    return &netz::eigenesModul();
}
