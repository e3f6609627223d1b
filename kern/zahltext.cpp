// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/zahltext.h"

#include "kern/einstelldaten.h"

std::string ZahlText(std::uint16_t Zahl, std::uint16_t anzeige)
{
    const std::string ziffern = std::to_string(Zahl);
    switch (anzeige) {
    case anzeigeSekunden: {
        // The display's proportional font places short numbers further right by these.
        static const std::size_t kLeer[] = {0, 5, 3, 1, 0, 0};
        return std::string(kLeer[ziffern.size()], ' ') + ziffern;
    }
    case anzeigeMinutenSekunden: {
        const unsigned sekunden = Zahl % 60u;
        return std::to_string(Zahl / 60u) + ':' + (sekunden < 10 ? "0" : "") + std::to_string(sekunden);
    }
    default:
        return ziffern;
    }
}
