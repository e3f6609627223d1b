// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor for a program whose window is a form: the minimal window of
// leerfenster.cpp holding one single-line field with a text, as the clock's
// display is one. A field loads what a label does and the input method and
// the edit machinery besides.

#include <QApplication>
#include <QLineEdit>

int main(int argc, char **argv)
{
    QApplication anwendung(argc, argv);
    QLineEdit fenster(QStringLiteral("Vorbereitung"));
    fenster.setWindowTitle(QStringLiteral("Einfeld"));
    fenster.resize(782, 507);
    fenster.show();
    return anwendung.exec();
}
