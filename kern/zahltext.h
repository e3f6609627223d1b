// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

/**
 * The display's text for a count of @p Zahl seconds in display mode
 * @p anzeige (TEinstellDaten::Anzeige): right-aligned seconds, "m:ss", or
 * for any other mode the plain number.
 */
std::string ZahlText(std::uint16_t Zahl, std::uint16_t anzeige);
