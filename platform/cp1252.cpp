// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp1252.h"

#include "kern/cp1252.h"

namespace platform {

QString ausCp1252(const QByteArray &bytes)
{
    const std::u16string text =
        kern::ausCp1252(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray nachCp1252(const QString &text)
{
    const std::string bytes = kern::nachCp1252(std::u16string_view(
        reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace platform
