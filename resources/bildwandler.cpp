// SPDX-License-Identifier: GPL-3.0-or-later
//
// Renders an SVG picture into a PNG of the given size, for the icon theme.
//
// usage: bildwandler IN.svg OUT.png SIZE

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication anwendung(argc, argv);
    if (argc != 4)
        return 2;
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    const int groesse = atoi(argv[3]);
    if (!svg.isValid() || groesse <= 0)
        return 1;
    QImage bild(groesse, groesse, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    svg.render(&maler);
    maler.end();
    return bild.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
