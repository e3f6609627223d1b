// SPDX-License-Identifier: GPL-3.0-or-later
//
// Viewers of a running Stoppfink's network view, for the load test and the
// benchmark script: opens N connections to the stream from one thread, then
// one more, which must be refused, and records every message each viewer gets
// until its standard input closes; then writes the record (see
// Zuschauer::schreiben) to the file.
//
// usage: zuschauer ws://ADDRESS:PORT/strom N RECORD-FILE
//
// Prints "da N" once every viewer has its first message, "abgewiesen CODE"
// for the one too many (CODE -1: it was let in), then "bereit". Exit 1 when
// not every viewer got in within 60 s.

#include "netz/tests/zuschauer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication anwendung(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ws://ADDRESS:PORT/strom N RECORD-FILE\n", argv[0]);
        return 2;
    }
    const QUrl url(QString::fromLocal8Bit(argv[1]));
    const int anzahl = std::max(1, std::atoi(argv[2]));
    const QByteArray ausgabe = argv[3];
    netz::Zuschauer zuschauer(url, anzahl);

    const auto beenden = [&zuschauer, &ausgabe](int status) {
        zuschauer.trennen();
        std::FILE *datei = std::fopen(ausgabe.constData(), "w");
        if (!datei) {
            std::perror(ausgabe.constData());
            std::exit(2);
        }
        zuschauer.schreiben(datei);
        std::fclose(datei);
        QCoreApplication::exit(status);
    };

    QTimer frist;
    frist.setSingleShot(true);
    QObject::connect(&frist, &QTimer::timeout, [&] {
        std::fprintf(stderr, "zuschauer: only %d of %d viewers got in\n", zuschauer.angekommen(), anzahl);
        beenden(1);
    });
    QObject::connect(&zuschauer, &netz::Zuschauer::alleDa, [&] {
        frist.stop();
        std::printf("da %d\n", anzahl);
        std::fflush(stdout);
        zuschauer.einerZuviel();
    });
    QObject::connect(&zuschauer, &netz::Zuschauer::abgewiesen, [](int code) {
        std::printf("abgewiesen %d\nbereit\n", code);
        std::fflush(stdout);
    });

    // The end comes from the caller: standard input closes.
    QSocketNotifier eingabe(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&eingabe, &QSocketNotifier::activated, [&] {
        char puffer[256];
        if (read(STDIN_FILENO, puffer, sizeof puffer) <= 0) {
            eingabe.setEnabled(false);
            beenden(0);
        }
    });

    frist.start(60000);
    zuschauer.verbinden();
    return QCoreApplication::exec();
}
