// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dienste/fensterverwalter.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct Freigeben
{
    void operator()(void *zeiger) const { std::free(zeiger); }
};

xcb_atom_t atom(xcb_connection_t *verbindung, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, Freigeben> antwort(xcb_intern_atom_reply(
        verbindung, xcb_intern_atom(verbindung, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return antwort ? antwort->atom : xcb_atom_t(XCB_ATOM_NONE);
}

/** The window named by @p fenster's _NET_SUPPORTING_WM_CHECK, or none. */
xcb_window_t pruefFenster(xcb_connection_t *verbindung, xcb_window_t fenster, xcb_atom_t pruefung)
{
    const std::unique_ptr<xcb_get_property_reply_t, Freigeben> antwort(xcb_get_property_reply(
        verbindung, xcb_get_property(verbindung, 0, fenster, pruefung, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!antwort || antwort->type != XCB_ATOM_WINDOW || antwort->format != 32 ||
        xcb_get_property_value_length(antwort.get()) != 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(antwort.get()));
}

} // namespace

bool vollbildVomSystem()
{
    auto *anwendung = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x = anwendung ? anwendung->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *verbindung = x ? x->connection() : nullptr;
    if (!verbindung)
        return true;
    const xcb_setup_t *aufbau = xcb_get_setup(verbindung);
    const xcb_atom_t pruefung = atom(verbindung, "_NET_SUPPORTING_WM_CHECK");
    if (pruefung == XCB_ATOM_NONE)
        return false;
    // A manager that follows the desktop rules names a window of its own on
    // every root window, and that window names itself: a property left
    // behind by a manager that has gone names a window that no longer does.
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(aufbau); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t fenster = pruefFenster(verbindung, it.data->root, pruefung);
        if (fenster != XCB_WINDOW_NONE && pruefFenster(verbindung, fenster, pruefung) == fenster)
            return true;
    }
    return false;
}

} // namespace platform
