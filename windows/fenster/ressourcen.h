// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers of the program's resources, shared by its .rc file and the
// windows that load them.

#define STOPPFINK_SYMBOL 1
// Each button picture at 1, 2 and 4 times its size, in this order.
#define STOPPFINK_BILD_START 101
#define STOPPFINK_BILD_START_2X 102
#define STOPPFINK_BILD_START_4X 103
#define STOPPFINK_BILD_BEENDEN 111
#define STOPPFINK_BILD_BEENDEN_2X 112
#define STOPPFINK_BILD_BEENDEN_4X 113
// The settings dialog's: in the program and in the probe that shows the dialog alone.
#define STOPPFINK_BILD_ABBRECHEN 121
#define STOPPFINK_BILD_ABBRECHEN_2X 122
#define STOPPFINK_BILD_ABBRECHEN_4X 123
#define STOPPFINK_BILD_BEENDEN_SPEICHERN 131
#define STOPPFINK_BILD_BEENDEN_SPEICHERN_2X 132
#define STOPPFINK_BILD_BEENDEN_SPEICHERN_4X 133
// The program's own signals, for a WAV name the working folder lacks.
#define STOPPFINK_KLANG_1 201
#define STOPPFINK_KLANG_2 202
#define STOPPFINK_KLANG_3 203
