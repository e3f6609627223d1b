// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <iterator>
#include <memory>
#include <signal.h>

class QSocketNotifier;

namespace platform {

/**
 * The signals that ask a program to end: SIGTERM (a shutdown, kill), SIGINT
 * (Ctrl+C) and SIGHUP (its terminal gone). While an EndeSignale lives they do
 * not end the process where it stands, perhaps halfway through writing a
 * file: each is handed to a function on the event loop, once the handler
 * that was running has returned. The usual way for a Qt program: the signal
 * handler only writes a byte into a pipe the event loop watches.
 *
 * Needs the application object; one at a time.
 */
class EndeSignale
{
public:
    /** @param beenden called on the event loop with the signal's number */
    explicit EndeSignale(std::function<void(int signal)> beenden);
    /** Gives the signals back to the handling they had before. */
    ~EndeSignale();
    EndeSignale(const EndeSignale &) = delete;
    EndeSignale &operator=(const EndeSignale &) = delete;

    /** The signals it takes. */
    static constexpr int kSignale[] = {SIGTERM, SIGINT, SIGHUP};

private:
    std::function<void(int)> m_beenden;
    std::unique_ptr<QSocketNotifier> m_melder;
    struct sigaction m_vorher[std::size(kSignale)] = {};
};

} // namespace platform
