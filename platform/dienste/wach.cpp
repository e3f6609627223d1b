// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dienste/wach.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>

#include <xcb/screensaver.h>

namespace platform {

namespace {

constexpr int kDBusFrist = 2000; // ms: a hung service must not hold the Start button for long

const QString kDienst = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPfad = QStringLiteral("/org/freedesktop/ScreenSaver");

xcb_connection_t *x11()
{
    auto *anwendung = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x = anwendung ? anwendung->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x ? x->connection() : nullptr;
}

bool x11Aussetzen(bool aussetzen)
{
    xcb_connection_t *verbindung = x11();
    if (!verbindung)
        return false;
    // Suspends the screen saver and DPMS blanking until it is resumed.
    const xcb_void_cookie_t cookie = xcb_screensaver_suspend_checked(verbindung, aussetzen ? 1 : 0);
    xcb_generic_error_t *fehler = xcb_request_check(verbindung, cookie);
    const bool ok = fehler == nullptr;
    free(fehler);
    return ok;
}

} // namespace

Wach::~Wach()
{
    setzen(false);
}

void Wach::setzen(bool wach)
{
    if (!wach) {
        if (m_weg == Weg::DBus) {
            QDBusMessage aufruf =
                QDBusMessage::createMethodCall(kDienst, kPfad, kDienst, QStringLiteral("UnInhibit"));
            aufruf << m_cookie;
            QDBusConnection::sessionBus().call(aufruf, QDBus::Block, kDBusFrist);
        } else if (m_weg == Weg::X11) {
            x11Aussetzen(false);
        }
        m_weg = Weg::Keiner;
        return;
    }
    if (m_weg != Weg::Keiner)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage aufruf =
            QDBusMessage::createMethodCall(kDienst, kPfad, kDienst, QStringLiteral("Inhibit"));
        aufruf << QStringLiteral("Stoppfink") << QStringLiteral("Ein Countdown läuft");
        const QDBusMessage antwort = bus.call(aufruf, QDBus::Block, kDBusFrist);
        if (antwort.type() == QDBusMessage::ReplyMessage && !antwort.arguments().isEmpty()) {
            m_cookie = antwort.arguments().constFirst().toUInt();
            m_weg = Weg::DBus;
            return;
        }
    }
    if (x11Aussetzen(true))
        m_weg = Weg::X11;
}

} // namespace platform
