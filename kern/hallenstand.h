// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the hall view sends: the window's state at one step, as the other
// screens of the hall get it, and the one line of JSON it goes as. Readers
// of that line compare it byte for byte with the lines before, so the line
// for a state never changes.

#include "kern/farben.h"
#include "kern/lauf.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kern {

/** Where a run stands, as the room should see it. */
enum class HallenPhase {
    Bereit,       ///< no run; the display is empty or still shows the last "Halt"
    Vorbereitung, ///< counting down to "Los"
    Arbeit,       ///< counting down to "Halt"
    Halt          ///< "Halt" is shown until the display is emptied
};

/** The phase the room sees while the window is in @p phase. */
HallenPhase hallenPhase(Laufphase phase);

/** "vorbereitung", ...: the name a phase has on the network. */
std::string phasenName(HallenPhase phase);

/** What the window shows at one moment: everything a viewer elsewhere gets, nothing more. */
struct HallenStand
{
    /** The display's text, UTF-8. */
    std::string text;
    /** The colour the display's text is shown in. */
    TColor farbe = 0;
    /** Top, middle and bottom light. */
    std::array<TColor, 3> lichter{};
    HallenPhase phase = HallenPhase::Bereit;
    /** Whether a run is on: from Start until the lights are back to idle. */
    bool lauf = false;
    /** Which clock this is, UTF-8: the view's name, the same in every state. */
    std::string name;
    /**
     * When the last run reached "Halt", in milliseconds since 1970 UTC by the
     * front end's clock (LaufEnde); none before the first run and from the
     * next Start on. The room keeps seeing that a run ended after the window
     * emptied its display.
     */
    std::optional<std::int64_t> ende;

    bool operator==(const HallenStand &anderer) const
    {
        return text == anderer.text && farbe == anderer.farbe && lichter == anderer.lichter &&
               phase == anderer.phase && lauf == anderer.lauf && name == anderer.name && ende == anderer.ende;
    }
    bool operator!=(const HallenStand &anderer) const { return !(*this == anderer); }
};

/**
 * When the last run ended, followed through the window's steps: set when a
 * run reaches "Halt", kept while "Halt" stands and after the display is
 * emptied, cleared when the next run starts. A run broken off before "Halt"
 * leaves none. Reads no clock: the front end says when each step came.
 */
class LaufEnde
{
public:
    /** The window shows a step of @p phase at @p jetztMs (milliseconds since 1970 UTC). */
    void schritt(Laufphase phase, std::int64_t jetztMs);

    /** When the last run reached "Halt"; none while a run is on or before the first. */
    std::optional<std::int64_t> ende() const { return m_ende; }

private:
    Laufphase m_phase = Laufphase::Keine;
    std::optional<std::int64_t> m_ende;
};

/** @p farbe (0x00BBGGRR; the top byte is not looked at) as the web writes it: "#rrggbb". */
std::string webFarbe(TColor farbe);

/**
 * @p text as a JSON string, in quotes. Of ASCII, '"', '\\' and the control
 * characters are escaped (\b \f \n \r \t, the others as \u00xx in small
 * letters), the rest goes as it is, DEL and '/' too; everything else stays
 * UTF-8 as it is, U+2028 included. Each byte that does not begin a valid
 * UTF-8 sequence (a stray continuation, an overlong form, a surrogate,
 * beyond U+10FFFF, cut short) becomes one U+FFFD and the next byte is read
 * afresh.
 */
std::string jsonText(const std::string &text);

/**
 * The state as one line of JSON, as GET /zustand returns it and the stream
 * sends it, the keys in this order:
 * {"ende":N or null,"farbe":"#rrggbb","lauf":…,"lichter":[3 colours],"name":…,"phase":…,
 *  "schritt":N,"text":…}.
 * @p schritt counts the changes since the start, so that a reader sees one
 * it missed; it is written as a signed 64-bit number.
 */
std::string jsonZeile(const HallenStand &stand, std::uint64_t schritt);

} // namespace kern
