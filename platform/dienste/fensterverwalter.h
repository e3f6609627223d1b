// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window system does with a top-level window of its own accord.

namespace platform {

/**
 * False only on an X server without a window manager: there nobody sizes a
 * window that asks for full screen, and a program must give it its screen's
 * area itself. Everywhere else (a window manager on X11, a Wayland
 * compositor, Qt's own offscreen platform) the window system sizes it, and a
 * size the program asks for meanwhile would end the full-screen state.
 * Asked anew at each call: a window manager may come or go while the program runs.
 */
bool vollbildVomSystem();

} // namespace platform
