// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace platform {

/**
 * Keeps the screen from blanking: through the desktop's screen saver service
 * on the session bus, or else the X screen saver extension. Without either it
 * does nothing. The calls block briefly; a run holds the event loop anyway.
 */
class Wach
{
public:
    ~Wach();
    void setzen(bool wach);

private:
    enum class Weg { Keiner, DBus, X11 };
    Weg m_weg = Weg::Keiner;
    std::uint32_t m_cookie = 0;
};

} // namespace platform
