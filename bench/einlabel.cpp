// SPDX-License-Identifier: GPL-3.0-or-later
//
// The honest floor for a program that shows text: the minimal window of
// leerfenster.cpp with one label in it, so that fonts, shaping and glyphs are
// loaded as they must be for any text at all.

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication anwendung(argc, argv);
    QLabel fenster(QStringLiteral("Vorbereitung"));
    fenster.setWindowTitle(QStringLiteral("Einlabel"));
    fenster.resize(782, 507);
    fenster.show();
    return anwendung.exec();
}
