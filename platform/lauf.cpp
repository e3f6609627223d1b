// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lauf.h"

#include "platform/meldungen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

/**
 * Hands the input kept back during a run to the windows as it was aimed when
 * it was made. Qt sends a key to whatever holds the focus when the key is
 * handled, and a click moves the focus when it is handled: a click made
 * during the run would take the keys typed after it, although the run's
 * focus holder had the focus while they were typed. So before each key the
 * focus goes back to it. And on X11 a key held down repeats as a release
 * and a press of the same time; Qt tells them from a real release by looking
 * ahead in the window system's queue, where the input kept back is not, so
 * each repeat would count as a press of its own. So the press is told a
 * repeat here, by the same sign.
 */
class Zustellung : public QObject
{
public:
    Zustellung() : m_fokus(QApplication::focusWidget())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    Zustellung(const Zustellung &) = delete;
    Zustellung &operator=(const Zustellung &) = delete;

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override
    {
        // As it comes from the window system, at its window, before Qt
        // routes it on (to a shortcut, to the focus widget).
        if (!event->spontaneous() || !objekt->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::KeyRelease:
            fokusZurueck(objekt);
            m_losgelassen = Taste::von(*static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            fokusZurueck(objekt);
            auto *taste = static_cast<QKeyEvent *>(event);
            if (!wiederholt(*taste))
                return false;
            if (taste->type() == QEvent::ShortcutOverride) {
                // Not offered to the shortcuts as a press: taken as wanted
                // by a widget, it comes as a key, and that key, sent on as
                // the repeat it is, is offered to them as one.
                taste->accept();
                return true;
            }
            m_losgelassen.gilt = false;
            QKeyEvent wiederholung(QEvent::KeyPress, taste->key(), taste->modifiers(),
                                   taste->nativeScanCode(), taste->nativeVirtualKey(),
                                   taste->nativeModifiers(), taste->text(), true, taste->count());
            wiederholung.setTimestamp(taste->timestamp());
            QCoreApplication::sendEvent(objekt, &wiederholung);
            taste->setAccepted(wiederholung.isAccepted());
            return true;
        }
        default:
            // A repeat's release and press come together: any other input between them parts them.
            if (event->isInputEvent())
                m_losgelassen.gilt = false;
            return false;
        }
    }

private:
    /** What tells a key's repeat from a new press: the key, and the time it came. */
    struct Taste
    {
        static Taste von(const QKeyEvent &e)
        {
            return {e.key(), e.nativeScanCode(), e.nativeModifiers(), e.timestamp(), !e.isAutoRepeat()};
        }
        int key = 0;
        quint32 scan = 0;
        quint32 modifikatoren = 0;
        quint64 zeit = 0;
        /** Unset where Qt has told the release a repeat itself, or once its repeat came. */
        bool gilt = false;
    };

    /** Whether @p taste, a press, repeats the key let go just before, as a key held down does. */
    bool wiederholt(const QKeyEvent &taste) const
    {
        const Taste t = Taste::von(taste);
        return m_losgelassen.gilt && t.gilt && t.key == m_losgelassen.key && t.scan == m_losgelassen.scan &&
               t.modifikatoren == m_losgelassen.modifikatoren && t.zeit == m_losgelassen.zeit;
    }

    /**
     * Gives the focus back to the run's focus holder before a key for
     * @p fenster, where it has moved since (a click kept back and handed
     * over before the key, a Tab), so that the key reaches it. Never while a
     * mouse button is held: the focus leaving a button pressed would undo
     * its click.
     */
    void fokusZurueck(QObject *fenster)
    {
        QWidget *ziel = m_fokus;
        if (ziel && ziel != QApplication::focusWidget() && ziel->isVisible() && ziel->isEnabled() &&
            static_cast<QObject *>(ziel->window()->windowHandle()) == fenster &&
            QGuiApplication::mouseButtons() == Qt::NoButton)
            ziel->setFocus(Qt::OtherFocusReason);
    }

    /** Where the focus was during the run: where the keys typed then were aimed. */
    QPointer<QWidget> m_fokus;
    /** The key let go last. */
    Taste m_losgelassen;
};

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
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QCoreApplication::processEvents();
        return;
    }
    const Zustellung zustellung;
    QCoreApplication::processEvents();
}

} // namespace platform
