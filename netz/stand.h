// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state the view passes on is the core's (kern/hallenstand.h): here it
// only becomes the bytes Qt sends.

#include "kern/hallenstand.h"

#include <QByteArray>

#include <cstdint>

namespace netz {

using Phase = kern::HallenPhase;
/** What the window shows at one moment, its text in UTF-8. */
using Stand = kern::HallenStand;

/** The state as one line of JSON (kern::jsonZeile), as GET /zustand returns it and the stream sends it. */
QByteArray alsJson(const Stand &stand, std::uint64_t schritt);

} // namespace netz
