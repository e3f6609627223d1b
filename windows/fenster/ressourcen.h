// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers of the program's resources, shared by its .rc file and the
// windows that load them.

#define STOPPFINK_SYMBOL 1
#define STOPPFINK_BILD_START 101
#define STOPPFINK_BILD_BEENDEN 102
