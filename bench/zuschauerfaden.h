// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Viewers of the network view on a thread of their own, for the benchmarks
// that measure the window while a hall watches: started and connected before
// the measure, their record fetched after it.

#include "netz/ansicht.h"
#include "netz/tests/zuschauer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

/** The network view on a free port of the loopback, started; the benchmark ends when it cannot listen. */
inline std::unique_ptr<netz::NetzAnsicht> ansichtAufLoopback()
{
    netz::Ort ort;
    ort.adresse = QStringLiteral("127.0.0.1");
    auto ansicht = std::make_unique<netz::NetzAnsicht>(ort);
    QString fehler;
    if (!ansicht->starten(&fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        std::exit(1);
    }
    return ansicht;
}

class ZuschauerFaden
{
public:
    /** Connects @p anzahl viewers to the stream on @p port of the loopback; waits until each has its first
     * message. */
    ZuschauerFaden(quint16 port, int anzahl)
    {
        m_faden.setObjectName(QStringLiteral("Zuschauer"));
        m_faden.start();
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/strom").arg(port));
        QMetaObject::invokeMethod(
            &m_helfer,
            [this, url, anzahl] {
                m_zuschauer = new netz::Zuschauer(url, anzahl);
                QObject::connect(m_zuschauer, &netz::Zuschauer::alleDa, [this] { m_da = true; });
                m_zuschauer->verbinden();
            },
            Qt::BlockingQueuedConnection);
        QElapsedTimer frist;
        frist.start();
        while (!m_da && frist.elapsed() < 60000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        if (!m_da) {
            std::fprintf(stderr, "not every viewer got in within 60 s\n");
            std::exit(1);
        }
    }

    ~ZuschauerFaden()
    {
        QMetaObject::invokeMethod(
            &m_helfer, [this] { delete m_zuschauer; }, Qt::BlockingQueuedConnection);
        m_faden.quit();
        m_faden.wait();
    }

    /** Runs @p tun on the viewers' thread, with them, and waits for it. */
    template <class Tun> void mit(Tun tun)
    {
        QMetaObject::invokeMethod(
            &m_helfer, [this, &tun] { tun(*m_zuschauer); }, Qt::BlockingQueuedConnection);
    }

private:
    /** Lives on the viewers' thread: what the calls above run on. */
    struct Helfer : QObject
    {
        explicit Helfer(QThread *faden) { moveToThread(faden); }
    };

    QThread m_faden;
    Helfer m_helfer{&m_faden};
    netz::Zuschauer *m_zuschauer = nullptr;
    std::atomic<bool> m_da{false};
};
