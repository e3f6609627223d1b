// SPDX-License-Identifier: GPL-3.0-or-later
//
// The yardstick for start-up time and memory: the smallest Qt Widgets program
// that shows a window of Stoppfink's size, built the same way.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication anwendung(argc, argv);
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("Leerfenster"));
    fenster.resize(782, 507);
    fenster.show();
    return anwendung.exec();
}
