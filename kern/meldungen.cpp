// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/meldungen.h"

#include "kern/passwort.h"

namespace kern {

std::u16string anwendungsTitel(std::u16string_view dateiname)
{
    std::u16string_view name = dateiname.substr(0, dateiname.find(u'.'));
    if (name.size() <= 1)
        return std::u16string(name);
    return std::u16string(name.substr(0, 1)) + kleinSchreiben(name.substr(1));
}

std::u16string standardFehlerText(std::u16string_view meldung)
{
    std::u16string text(meldung);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}

} // namespace kern
