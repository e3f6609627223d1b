// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testhilfe/bytevergleich.h"
#include "settings/einstelldaten.h"

#include <QTest>

// Checks that the settings record and its image in the file match byte for byte. The image is
// kDateiGroesse = 768 bytes: seven 16-bit numbers, low byte first, at 0 to 13, three names of a
// length byte and 250 characters at 14, 265 and 516, and a filler byte at 767. StandardWerte()
// writes the global record, while ausBytes() fills and alsBytes() reads whichever record it is
// given.
class TstEinstellDaten : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts from a fresh global record: StandardWerte() leaves the bytes behind the
    // names alone, so a name left by one test would show up in another's image.
    void init() { Einstellungen = TEinstellDaten(); }
    void standardWerteErgebenDasBild();
    void standardWerteUeberLangemNamen();
    void bildHinUndZurueck();
    void kurzesBildUeberschreibtNurDenAnfang();
    void laengenbyteUeberDerKapazitaet();
};

void TstEinstellDaten::standardWerteErgebenDasBild()
{
    StandardWerte();
    QByteArray erwartet = QByteArray::fromHex("0A00030003003C000200010002 00");
    for (const char *name : {"signal1.wav", "signal2.wav", "signal3.wav"}) {
        erwartet.append('\x0B');
        erwartet.append(name);
        // A name takes 251 bytes: 1 length byte + 11 characters + 239 zeros, so the whole is 14 +
        // 3 * 251 + 1 = 768.
        erwartet.append(239, '\0');
    }
    erwartet.append('\0');
    QCOMPARE(erwartet.size(), kDateiGroesse);
    BYTES_VERGLEICHEN(alsBytes(Einstellungen), erwartet);
}

void TstEinstellDaten::standardWerteUeberLangemNamen()
{
    Einstellungen.WavSignal1.setText("ein-langer-name-20ch");
    StandardWerte();
    QCOMPARE(QByteArray::fromStdString(Einstellungen.WavSignal1.text()), QByteArray("signal1.wav"));
    // Only the length byte and the first eleven characters are written.
    QCOMPARE(QByteArray(Einstellungen.WavSignal1.Zeichen.data(), 20), QByteArray("signal1.wavname-20ch"));
}

void TstEinstellDaten::bildHinUndZurueck()
{
    QByteArray bild(kDateiGroesse, '\0');
    for (int i = 0; i < kDateiGroesse; ++i)
        bild[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    bild[14] = 5; // keep the length bytes within the capacity
    bild[265] = static_cast<char>(250);
    bild[516] = 0;
    TEinstellDaten daten;
    ausBytes(daten, bild);
    BYTES_VERGLEICHEN(alsBytes(daten), bild);
    QCOMPARE(daten.VorbSekunden, quint16(0x300B));
    QCOMPARE(daten.WavSignal1.text().size(), std::size_t(5));
    QCOMPARE(daten.WavSignal2.text().size(), std::size_t(250));
    QCOMPARE(daten.Fuellbyte, std::uint8_t(bild[767]));

    bild[0] = '\xFF';
    bild[1] = '\xFF';
    bild[12] = 0;
    bild[13] = 0;
    ausBytes(daten, bild);
    QCOMPARE(daten.VorbSekunden, quint16(65535));
    QCOMPARE(daten.Tonsignal, quint16(0));
}

void TstEinstellDaten::kurzesBildUeberschreibtNurDenAnfang()
{
    StandardWerte();
    // Ten bytes: the first five numbers, nothing else.
    ausBytes(Einstellungen, QByteArray::fromHex("01000200030004000500"));
    QCOMPARE(Einstellungen.VorbSekunden, quint16(1));
    QCOMPARE(Einstellungen.VorbSignalAb, quint16(2));
    QCOMPARE(Einstellungen.ArbeitSignalAb, quint16(3));
    QCOMPARE(Einstellungen.ArbeitSekunden, quint16(4));
    QCOMPARE(Einstellungen.TimerFaktor, quint16(5));
    QCOMPARE(Einstellungen.Anzeige, quint16(1));
    QCOMPARE(Einstellungen.Tonsignal, quint16(2));
    QCOMPARE(QByteArray::fromStdString(Einstellungen.WavSignal3.text()), QByteArray("signal3.wav"));

    // An odd length splits a number: its low byte from the file, its high byte kept.
    Einstellungen.Anzeige = 0x0102;
    ausBytes(Einstellungen, QByteArray::fromHex("0100020003000400050007"));
    QCOMPARE(Einstellungen.Anzeige, quint16(0x0107));
}

void TstEinstellDaten::laengenbyteUeberDerKapazitaet()
{
    QByteArray bild(kDateiGroesse, 'x');
    bild[14] = '\xFF';
    TEinstellDaten daten;
    ausBytes(daten, bild);
    QCOMPARE(daten.WavSignal1.Laenge, std::uint8_t(255));
    QCOMPARE(QByteArray::fromStdString(daten.WavSignal1.text()), QByteArray(250, 'x'));
    // The byte itself is kept, so a save gives the file back unchanged.
    BYTES_VERGLEICHEN(alsBytes(daten), bild);
}

QTEST_MAIN(TstEinstellDaten)
#include "tst_einstelldaten.moc"
