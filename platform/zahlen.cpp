// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/zahlen.h"

#include "kern/zahlen.h"
#include "platform/meldungen.h"

namespace platform {

QString keinIntegerText(const QString &text)
{
    return QString::fromStdString(kern::keinIntegerText(text.toStdString()));
}

std::int32_t StrToInt(const QString &text)
{
    const auto wert = kern::zahlLesen(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                                          static_cast<std::size_t>(text.size())));
    if (!wert)
        throw Fehler(keinIntegerText(text));
    return *wert;
}

} // namespace platform
