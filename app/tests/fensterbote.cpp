// SPDX-License-Identifier: GPL-3.0-or-later
//
// Sends a window what a window manager sends it, for the end-to-end tests.
//
// usage: fensterbote ping WINDOW-ID MILLISECONDS
//            _NET_WM_PING, as window managers and desktop shells send it to
//            tell a hung program; prints how long the answer took and exits 0
//            when it came within MILLISECONDS, 1 otherwise.
//        fensterbote schliessen WINDOW-ID
//            WM_DELETE_WINDOW, as a window manager's close box sends it;
//            exits once the X server has delivered it, 0 also when the
//            window has gone.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> antwort(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        std::free);
    return antwort ? antwort->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_client_message_event_t protokollNachricht(xcb_connection_t *c, xcb_window_t fenster, const char *was)
{
    xcb_client_message_event_t nachricht{};
    nachricht.response_type = XCB_CLIENT_MESSAGE;
    nachricht.format = 32;
    nachricht.window = fenster;
    nachricht.type = atom(c, "WM_PROTOCOLS");
    nachricht.data.data32[0] = atom(c, was);
    nachricht.data.data32[1] = XCB_CURRENT_TIME;
    nachricht.data.data32[2] = fenster;
    return nachricht;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string befehl = argc > 2 ? argv[1] : "";
    if (!(befehl == "ping" && argc == 4) && !(befehl == "schliessen" && argc == 3)) {
        std::fprintf(stderr, "usage: %s ping WINDOW-ID MILLISECONDS\n       %s schliessen WINDOW-ID\n",
                     argv[0], argv[0]);
        return 2;
    }
    const auto fenster = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));

    int bildschirmNummer = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &bildschirmNummer);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "fensterbote: cannot connect to the X server\n");
        return 2;
    }
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> halter(c, xcb_disconnect);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < bildschirmNummer; ++i)
        xcb_screen_next(&it);
    const xcb_window_t wurzel = it.data->root;

    if (befehl == "schliessen") {
        xcb_client_message_event_t nachricht = protokollNachricht(c, fenster, "WM_DELETE_WINDOW");
        // Checked, so that the server has carried the request out before we
        // hang up: a request still unread when the connection closes is
        // dropped with it, and the window would never hear of it.
        const xcb_void_cookie_t gesendet = xcb_send_event_checked(c, 0, fenster, XCB_EVENT_MASK_NO_EVENT,
                                                                  reinterpret_cast<const char *>(&nachricht));
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> fehler(xcb_request_check(c, gesendet),
                                                                          std::free);
        if (!fehler)
            return 0;
        // A window that has gone meanwhile has nothing left to close.
        if (fehler->error_code == XCB_WINDOW) {
            std::printf("the window no longer exists\n");
            return 0;
        }
        std::fprintf(stderr, "fensterbote: the close request failed with X error %d\n", fehler->error_code);
        return 2;
    }

    // The answer goes to the root window for StructureNotify or
    // SubstructureRedirect (Qt), or for SubstructureNotify or
    // SubstructureRedirect (Wine); only a window manager may select
    // SubstructureRedirect.
    const std::uint32_t maske = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, wurzel, XCB_CW_EVENT_MASK, &maske);
    xcb_client_message_event_t nachricht = protokollNachricht(c, fenster, "_NET_WM_PING");
    const xcb_atom_t ping = nachricht.data.data32[0];
    // A stamp of our own, so an answer to somebody else's ping does not count.
    nachricht.data.data32[1] = 0x5F1A7E00u ^ static_cast<std::uint32_t>(std::rand());
    xcb_send_event(c, 0, fenster, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&nachricht));
    xcb_flush(c);

    const auto beginn = std::chrono::steady_clock::now();
    const long frist = std::strtol(argv[3], nullptr, 10);
    for (;;) {
        const auto vergangen =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - beginn)
                .count();
        if (vergangen > frist) {
            std::printf("no answer within %ld ms\n", frist);
            return 1;
        }
        while (xcb_generic_event_t *ereignis = xcb_poll_for_event(c)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> halten(ereignis, std::free);
            if ((ereignis->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
                continue;
            const auto *antwort = reinterpret_cast<const xcb_client_message_event_t *>(ereignis);
            if (antwort->data.data32[0] == ping && antwort->data.data32[1] == nachricht.data.data32[1] &&
                antwort->data.data32[2] == fenster) {
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - beginn)
                        .count();
                std::printf("answered after %.1f ms\n", ms);
                return ms <= frist ? 0 : 1;
            }
        }
        if (xcb_connection_has_error(c))
            return 2;
        pollfd warten{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&warten, 1, 10);
    }
}
