// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/stand.h"

namespace netz {

QByteArray alsJson(const Stand &stand, std::uint64_t schritt)
{
    return QByteArray::fromStdString(kern::jsonZeile(stand, schritt));
}

} // namespace netz
