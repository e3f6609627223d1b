// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

struct ca_context;

namespace platform {

/** Sounds through the desktop's sound server. Without a server every call fails at once and silently. */
class Klang
{
public:
    Klang();
    ~Klang();
    Klang(const Klang &) = delete;
    Klang &operator=(const Klang &) = delete;

    /** The "bell" event of the sound theme. @return whether playback started */
    bool glocke();
    /** A sound file, by its path in the file system's encoding. @return whether playback started */
    bool datei(const QByteArray &pfad);

private:
    ca_context *kontext();

    ca_context *m_kontext = nullptr;
};

} // namespace platform
