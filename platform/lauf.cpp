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
#include <exception>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

namespace {

/** A handler's QObject, as the core asks after it. */
class QtZiel final : public kern::Ziel
{
public:
    explicit QtZiel(QObject *objekt) : m_objekt(objekt) {}
    bool lebt() const override { return !m_objekt.isNull(); }

private:
    QPointer<QObject> m_objekt;
};

/** Qt's event loop as the hold-back asks for it. */
class QtSchleife final : public kern::Ereignisschleife
{
public:
    void nachreichen(std::function<void()> schritt) override
    {
        // Without an application object no event loop will ever run it.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(schritt), Qt::QueuedConnection);
    }
    void fehlerZeigen(std::exception_ptr fehler) noexcept override
    {
        sicherAusfuehren([&fehler] { std::rethrow_exception(fehler); });
    }
};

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

kern::Rueckhalt &rueckhalt()
{
    static QtSchleife schleife;
    static kern::Rueckhalt halt(schleife);
    return halt;
}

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

Lauf::Lauf() : m_lauf(rueckhalt()) {}

Lauf::~Lauf() = default;

bool imLauf()
{
    return rueckhalt().imLauf();
}

void nachDemLauf(QObject *ziel, std::function<void()> handler)
{
    rueckhalt().nachDemLauf(std::make_unique<QtZiel>(ziel ? ziel : QCoreApplication::instance()),
                            std::move(handler));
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
