// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dienste/signale.h"

#include <QSocketNotifier>

#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The pipe lives as long as the process: a signal that comes while the
// handlers are being given back still writes into it, never into a
// descriptor that has been closed and handed out again.
int rohr[2] = {-1, -1};

void angekommen(int signal)
{
    const int fehler = errno;
    const unsigned char nummer = static_cast<unsigned char>(signal);
    // Non-blocking: a pipe already full of requests to end loses nothing by one more.
    [[maybe_unused]] const ssize_t n = ::write(rohr[1], &nummer, 1);
    errno = fehler;
}

} // namespace

EndeSignale::EndeSignale(std::function<void(int)> beenden) : m_beenden(std::move(beenden))
{
    if (rohr[0] < 0 && ::pipe2(rohr, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("EndeSignale: no pipe: %s", strerror(errno));
    // What an earlier instance left unread is not meant for this one.
    unsigned char alt[64];
    while (::read(rohr[0], alt, sizeof alt) > 0) {
    }
    m_melder = std::make_unique<QSocketNotifier>(rohr[0], QSocketNotifier::Read);
    QObject::connect(m_melder.get(), &QSocketNotifier::activated, m_melder.get(), [this] {
        unsigned char nummern[64];
        const ssize_t n = ::read(rohr[0], nummern, sizeof nummern);
        // Several signals at once ask for the same thing: once is enough.
        if (n > 0)
            m_beenden(nummern[0]);
    });

    struct sigaction handlung = {};
    handlung.sa_handler = angekommen;
    // Interrupted system calls go on, so a read or write under way just finishes.
    handlung.sa_flags = SA_RESTART;
    sigemptyset(&handlung.sa_mask);
    for (const int signal : kSignale)
        sigaddset(&handlung.sa_mask, signal);
    for (std::size_t i = 0; i < std::size(kSignale); ++i)
        ::sigaction(kSignale[i], &handlung, &m_vorher[i]);
}

EndeSignale::~EndeSignale()
{
    for (std::size_t i = 0; i < std::size(kSignale); ++i)
        ::sigaction(kSignale[i], &m_vorher[i], nullptr);
}

} // namespace platform
