// SPDX-License-Identifier: GPL-3.0-or-later
//
// Renders an SVG picture into a PNG of the given size, for the icon theme, or
// into raw pixels for the program's resources (OUT ending in .rgba): width and
// height as 32-bit little-endian numbers, then the RGBA bytes row by row, with
// the values a PNG would hold. Qt reads those without an image plug-in.
//
// usage: bildwandler IN.svg OUT.png|OUT.rgba SIZE

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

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
    const QString ziel = QString::fromLocal8Bit(argv[2]);
    if (!ziel.endsWith(QLatin1String(".rgba")))
        return bild.save(ziel) ? 0 : 1;
    const QImage roh = bild.convertToFormat(QImage::Format_RGBA8888);
    QByteArray daten(8, '\0');
    qToLittleEndian<quint32>(quint32(roh.width()), daten.data());
    qToLittleEndian<quint32>(quint32(roh.height()), daten.data() + 4);
    for (int y = 0; y < roh.height(); ++y)
        daten.append(reinterpret_cast<const char *>(roh.constScanLine(y)), qsizetype(roh.width()) * 4);
    QFile datei(ziel);
    return datei.open(QIODevice::WriteOnly) && datei.write(daten) == daten.size() && datei.flush() ? 0 : 1;
}
