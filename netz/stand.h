// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/farben.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace netz {

/** Where a run stands, as the room should see it. */
enum class Phase {
    Bereit,       ///< no run; the display is empty or still shows the last "Halt"
    Vorbereitung, ///< counting down to "Los"
    Arbeit,       ///< counting down to "Halt"
    Halt          ///< "Halt" is shown until the display is emptied
};

/** What the window shows at one moment: everything a viewer elsewhere gets, nothing more. */
struct Stand
{
    QString text;
    /** The colour the display's text is shown in. */
    platform::TColor farbe = 0;
    /** Top, middle and bottom light. */
    std::array<platform::TColor, 3> lichter{};
    Phase phase = Phase::Bereit;
    /** Whether a run is on: from Start until the lights are back to idle. */
    bool lauf = false;

    bool operator==(const Stand &anderer) const
    {
        return text == anderer.text && farbe == anderer.farbe && lichter == anderer.lichter &&
               phase == anderer.phase && lauf == anderer.lauf;
    }
    bool operator!=(const Stand &anderer) const { return !(*this == anderer); }
};

/** "vorbereitung", ...: the name a phase has on the network. */
QString phasenName(Phase phase);

/**
 * The state as one line of JSON, as GET /zustand returns it and the stream
 * sends it: {"schritt":N,"text":…,"farbe":"#rrggbb","lichter":[…],"phase":…,"lauf":…}.
 * @p schritt counts the changes since the start, so that a reader sees one it missed.
 */
QByteArray alsJson(const Stand &stand, std::uint64_t schritt);

} // namespace netz
