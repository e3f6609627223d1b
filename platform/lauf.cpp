// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lauf.h"

#include "platform/meldungen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

/** A handler held for the end of the run, and the object it belongs to. */
struct Gehalten
{
    QPointer<QObject> ziel;
    std::function<void()> handler;
};

int laufTiefe = 0;
std::vector<Gehalten> gehalten;

} // namespace

void pauseMitAntwort(quint32 ms)
{
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    const QDeadlineTimer frist(std::chrono::milliseconds(ms), Qt::PreciseTimer);
    // The event loop wakes a millisecond or two late: it turns until shortly
    // before the deadline, and the last moment is slept, which no window
    // system notices.
    constexpr qint64 kSchluss = 2000000; // ns
    while (frist.remainingTimeNSecs() > kSchluss) {
        QEventLoop schleife;
        const qint64 bis = (frist.remainingTimeNSecs() - kSchluss) / 1000000;
        QTimer::singleShot(std::chrono::milliseconds(bis), Qt::PreciseTimer, &schleife, &QEventLoop::quit);
        // User input stays queued by Qt and reaches the window after the run.
        schleife.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // sleep_for resumes after a signal, so the pause is never cut short.
    if (!frist.hasExpired())
        std::this_thread::sleep_for(std::chrono::nanoseconds(frist.remainingTimeNSecs()));
}

Lauf::Lauf()
{
    ++laufTiefe;
}

Lauf::~Lauf()
{
    if (--laufTiefe > 0)
        return;
    std::vector<Gehalten> jetzt;
    jetzt.swap(gehalten);
    // Each one queued on its own, in order: they run from the event loop, as
    // they would have had they come after the run, and one that a modal dialog
    // opened by an earlier one would block finds that dialog open. One whose
    // turn comes once the next run has begun waits for that run's end.
    for (auto &[ziel, handler] : jetzt) {
        if (ziel)
            QMetaObject::invokeMethod(
                ziel, [z = ziel.data(), h = std::move(handler)] { nachDemLauf(z, h); }, Qt::QueuedConnection);
    }
}

bool imLauf()
{
    return laufTiefe > 0;
}

void nachDemLauf(QObject *ziel, std::function<void()> handler)
{
    if (imLauf()) {
        gehalten.push_back({ziel ? ziel : QCoreApplication::instance(), std::move(handler)});
        return;
    }
    sicherAusfuehren(handler);
}

void eingabenZustellen()
{
    QCoreApplication::processEvents();
}

} // namespace platform
