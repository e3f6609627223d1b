// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Answers the next modal dialog from inside its own event loop, the way a
// person at the keyboard would.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

/**
 * Calls @p antwort with the next modal dialog as soon as it is shown. The
 * watch ends with @p bereich, so one that never fired cannot answer a later
 * test's dialog.
 */
inline void modalBeantworten(QObject *bereich, std::function<void(QWidget *)> antwort)
{
    auto *pruefer = new QTimer(bereich);
    pruefer->setInterval(1);
    QObject::connect(pruefer, &QTimer::timeout, pruefer, [pruefer, antwort] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        pruefer->stop();
        pruefer->deleteLater();
        antwort(dialog);
    });
    pruefer->start();
}
