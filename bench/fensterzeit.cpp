// SPDX-License-Identifier: GPL-3.0-or-later
//
// Starts a program and measures the time until its first top-level window is
// mapped on the X server, then its peak memory after it has sat idle for a
// second. Prints "start-ms peak-kB" and ends the program.
//
// usage: fensterzeit PROGRAM [ARGS...]      (with DISPLAY set)

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long spitzeKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string zeile; std::getline(status, zeile);)
        if (zeile.rfind("VmHWM:", 0) == 0)
            return std::strtol(zeile.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return 1;
    const xcb_window_t wurzel = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t maske = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, wurzel, XCB_CW_EVENT_MASK, &maske);
    xcb_flush(x);

    const auto beginn = std::chrono::steady_clock::now();
    const pid_t kind = fork();
    if (kind == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double ms = -1;
    pollfd warten{xcb_get_file_descriptor(x), POLLIN, 0};
    while (ms < 0 && poll(&warten, 1, 20000) > 0) {
        while (xcb_generic_event_t *ereignis = xcb_poll_for_event(x)) {
            if ((ereignis->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t *>(ereignis)->override_redirect && ms < 0)
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - beginn)
                         .count();
            free(ereignis);
        }
        if (xcb_connection_has_error(x))
            break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long kb = spitzeKb(kind);
    kill(kind, SIGKILL);
    waitpid(kind, nullptr, 0);
    xcb_disconnect(x);
    std::printf("%.1f %ld\n", ms, kb);
    return ms < 0 ? 1 : 0;
}
