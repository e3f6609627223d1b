// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Byte images compared so that a failure can be read: QCOMPARE cuts both
// sides short after a few dozen bytes, long before a settings file ends, and
// the two cut-off dumps look the same.

#include <QByteArray>
#include <QTest>

#include <algorithm>

/** @p anzahl bytes of @p bild from @p von in hex, the one at @p stelle in brackets; "(end)" where it ends. */
inline QByteArray bytesAusschnitt(const QByteArray &bild, qsizetype von, qsizetype anzahl, qsizetype stelle)
{
    QByteArray text;
    for (qsizetype i = von; i < von + anzahl; ++i) {
        if (i >= bild.size()) {
            text += i == stelle ? "[(end)]" : "(end)";
            break;
        }
        const QByteArray byte = QByteArray(1, bild[i]).toHex();
        text += i == stelle ? '[' + byte + "] " : byte + ' ';
    }
    return text.trimmed();
}

/**
 * Whether @p ist holds the same bytes as @p soll. Where not, a failure at
 * @p datei, @p zeile gives both sizes, the first offset at which they differ
 * and the bytes around it. For BYTES_VERGLEICHEN.
 */
inline bool bytesVergleichen(const QByteArray &ist, const QByteArray &soll, const char *istText,
                             const char *sollText, const char *datei, int zeile)
{
    if (ist == soll)
        return true;
    const qsizetype kuerzer = std::min(ist.size(), soll.size());
    qsizetype stelle = 0;
    while (stelle < kuerzer && ist[stelle] == soll[stelle])
        ++stelle;
    // From a few bytes before, so that a field moved by one shows as such.
    const qsizetype von = std::max<qsizetype>(0, stelle - 8);
    const auto breite = static_cast<qsizetype>(std::max(qstrlen(istText), qstrlen(sollText)));
    const auto zeileZu = [&](const char *art, const char *text, const QByteArray &bild) {
        return "\n   " + QByteArray(art) + ' ' + ('(' + QByteArray(text) + ')').leftJustified(breite + 2) +
               ": " + QByteArray::number(bild.size()) + " bytes; from offset " + QByteArray::number(von) +
               ": " + bytesAusschnitt(bild, von, 17, stelle);
    };
    const QByteArray meldung = "Compared bytes differ first at offset " + QByteArray::number(stelle) +
                               " (0x" + QByteArray::number(stelle, 16) + ")" +
                               zeileZu("Actual  ", istText, ist) + zeileZu("Expected", sollText, soll);
    QTest::qFail(meldung.constData(), datei, zeile);
    return false;
}

/** QCOMPARE for byte images: a failure says where they first differ and how long each is. */
#define BYTES_VERGLEICHEN(ist, soll)                                                                         \
    do {                                                                                                     \
        if (!bytesVergleichen(ist, soll, #ist, #soll, __FILE__, __LINE__))                                   \
            return;                                                                                          \
    } while (false)
