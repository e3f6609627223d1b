// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

/**
 * Notices whether anyone opens a FIFO for reading while it lives. Such a
 * reader gets an empty file at once, so a sound layer that opens the FIFO
 * fails the test instead of hanging it.
 */
class FifoWaechter
{
public:
    explicit FifoWaechter(const QByteArray &pfad) : m_pfad(pfad)
    {
        m_faden = std::thread([this] {
            // Blocks until a reader comes: the code under test, or the destructor.
            const int fd = ::open(m_pfad.constData(), O_WRONLY | O_CLOEXEC);
            if (!m_ende)
                m_geoeffnet = true;
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~FifoWaechter()
    {
        m_ende = true;
        const int fd = ::open(m_pfad.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_faden.join();
        if (fd >= 0)
            ::close(fd);
    }
    FifoWaechter(const FifoWaechter &) = delete;
    FifoWaechter &operator=(const FifoWaechter &) = delete;

    bool geoeffnet() const { return m_geoeffnet; }

private:
    QByteArray m_pfad;
    std::atomic<bool> m_ende{false};
    std::atomic<bool> m_geoeffnet{false};
    std::thread m_faden;
};
