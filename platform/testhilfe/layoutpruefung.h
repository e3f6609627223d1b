// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A window's layout as a table of its widgets: name, geometry and font height
// in pixels, one row each.

#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

/** The columns of a layout table, for a test's _data() function. */
inline void layoutSpalten()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometrie");
    QTest::addColumn<int>("pixel");
}

/** Checks the current row of a layout table against the widget of that name inside @p fenster. */
inline void layoutPruefen(const QWidget &fenster)
{
    QFETCH(QString, name);
    QFETCH(QRect, geometrie);
    QFETCH(int, pixel);
    const auto *widget = fenster.findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometrie);
    QCOMPARE(widget->font().pixelSize(), pixel);
}
