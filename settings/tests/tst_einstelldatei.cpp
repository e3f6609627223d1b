// SPDX-License-Identifier: GPL-3.0-or-later
//
// The settings file in a temporary folder: byte images in, the record and the
// messages out; the record out, the file's bytes back.

#include "EinstellDialog.h"
#include "aufzeichner.h"
#include "meldungen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::BoxArt;

namespace {

QByteArray standardBild()
{
    TEinstellDaten daten;
    std::swap(daten, Einstellungen);
    StandardWerte();
    std::swap(daten, Einstellungen);
    return alsBytes(daten);
}

/** 768 bytes with every number off its default, zero and 65535 among them. */
QByteArray fremdesBild()
{
    QByteArray bild = QByteArray::fromHex("0000FFFF07002C010000030009 00");
    for (const char *name : {"a.wav", "Ä€.wav", ""}) {
        QByteArray feld(251, 'q');
        feld[0] = static_cast<char>(qstrlen(name));
        feld.replace(1, qstrlen(name), name);
        bild += feld;
    }
    bild += '\x5A';
    return bild;
}

/** Holds an exclusive lock on a file, as a second program would. */
class Sperre
{
public:
    explicit Sperre(const QString &pfad) : m_fd(::open(QFile::encodeName(pfad).constData(), O_RDONLY))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~Sperre()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

/** The message of the platform error @p aufruf throws, empty when it throws none. */
template <class Aufruf> QString fehlerVon(Aufruf aufruf)
{
    try {
        aufruf();
    } catch (const platform::Fehler &f) {
        return f.Meldung();
    }
    return QString();
}

QByteArray lies(const QString &pfad)
{
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray("<missing>");
}

void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    QFile datei(pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    QCOMPARE(datei.write(inhalt), inhalt.size());
}

} // namespace

class TstEinstellDatei : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void laden_data();
    void laden();
    void speichern_data();
    void speichern();
    void ohneArbeitsordner();
    void arbeitsordnerMitTrenner();

private:
    std::unique_ptr<QTemporaryDir> m_ordner;
    QString m_datei;
};

void TstEinstellDatei::init()
{
    m_ordner = std::make_unique<QTemporaryDir>();
    QVERIFY(m_ordner->isValid());
    EinstellPfad = m_ordner->path() + QLatin1Char('/');
    EinstellDatei = QStringLiteral("Einstell.DAT");
    m_datei = EinstellPfad + EinstellDatei;
    Einstellungen = TEinstellDaten();
    StandardWerte();
}

void TstEinstellDatei::laden_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<QByteArray>("bild");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("fehler");

    const QByteArray standard = standardBild();
    const QByteArray fremd = fremdesBild();
    QByteArray zehn = standard;
    zehn.replace(0, 10, fremd.left(10));
    QByteArray lang255 = fremd;
    lang255[14] = '\xFF';

    QTest::newRow("no file") << "fehlt" << QByteArray() << standard << "" << "";
    QTest::newRow("a directory of that name") << "ordner" << QByteArray() << standard << "" << "";
    QTest::newRow("768 bytes") << "datei" << fremd << fremd << "" << "";
    QTest::newRow("800 bytes: the tail is ignored") << "datei" << fremd + QByteArray(32, '\x77') << fremd << ""
                                                   << "";
    QTest::newRow("10 bytes") << "datei" << fremd.left(10) << zehn << "" << platform::LeseFehlerText;
    QTest::newRow("empty file") << "datei" << QByteArray() << standard << "" << platform::LeseFehlerText;
    QTest::newRow("length byte 255") << "datei" << lang255 << lang255 << "" << "";
    QTest::newRow("locked by another program")
        << "gesperrt" << fremd << standard << "Die Einstellungs-Datei\rkonnte nicht geöffnet werden!" << "";
    QTest::newRow("a FIFO does not hang") << "fifo" << QByteArray() << standard << "" << platform::LeseFehlerText;
}

void TstEinstellDatei::laden()
{
    QFETCH(QString, art);
    QFETCH(QByteArray, inhalt);
    QFETCH(QByteArray, bild);
    QFETCH(QString, box);
    QFETCH(QString, fehler);

    if (art == QLatin1String("datei") || art == QLatin1String("gesperrt"))
        schreibe(m_datei, inhalt);
    if (art == QLatin1String("ordner"))
        QVERIFY(QDir().mkdir(m_datei));
    if (art == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(m_datei).constData(), 0600), 0);
    std::unique_ptr<Sperre> sperre;
    if (art == QLatin1String("gesperrt")) {
        sperre = std::make_unique<Sperre>(m_datei);
        QVERIFY(sperre->ok());
    }

    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenLaden), fehler);
    QCOMPARE(alsBytes(Einstellungen).toHex(' '), bild.toHex(' '));
    if (box.isEmpty()) {
        QCOMPARE(aufzeichner.boxen.size(), 0);
    } else {
        QCOMPARE(aufzeichner.boxen.size(), 1);
        QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Fehler);
        QCOMPARE(aufzeichner.boxen[0].titel, QStringLiteral("Fehler"));
        QCOMPARE(aufzeichner.boxen[0].text, box);
    }
    if (art == QLatin1String("datei"))
        QCOMPARE(lies(m_datei), inhalt); // reading changes nothing
}

void TstEinstellDatei::speichern_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<QByteArray>("vorher");
    QTest::addColumn<QByteArray>("nachher");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("fehler");

    const QByteArray fremd = fremdesBild();
    const QByteArray alt(800, '\x11');
    const QByteArray speichern = "Fehler beim Speichern von: ";

    QTest::newRow("new file: exactly 768 bytes") << "fehlt" << QByteArray() << fremd << "" << "";
    QTest::newRow("longer file keeps its tail") << "datei" << alt << fremd + alt.mid(768) << "" << "";
    QTest::newRow("short file is completed") << "datei" << QByteArray(10, '\x11') << fremd << "" << "";
    QTest::newRow("locked by another program")
        << "gesperrt" << alt << alt << " Fehler beim Speichern von: \r<DATEI>" << "";
    QTest::newRow("folder missing: cannot create")
        << "kein-ordner" << QByteArray() << QByteArray("<missing>")
        << "Fehler beim Erzeugen einer neuen Einstellungs-Datei!" << "";
    QTest::newRow("a directory of that name") << "ordner" << QByteArray() << QByteArray("<missing>")
                                              << "Fehler beim Erzeugen einer neuen Einstellungs-Datei!" << "";
    QTest::newRow("disk full") << "voll" << QByteArray() << QByteArray() << "" << platform::SchreibFehlerText;
}

void TstEinstellDatei::speichern()
{
    QFETCH(QString, art);
    QFETCH(QByteArray, vorher);
    QFETCH(QByteArray, nachher);
    QFETCH(QString, box);
    QFETCH(QString, fehler);

    ausBytes(Einstellungen, fremdesBild());
    if (art == QLatin1String("datei") || art == QLatin1String("gesperrt"))
        schreibe(m_datei, vorher);
    if (art == QLatin1String("ordner"))
        QVERIFY(QDir().mkdir(m_datei));
    if (art == QLatin1String("voll"))
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_datei));
    if (art == QLatin1String("kein-ordner")) {
        EinstellPfad = m_ordner->path() + QStringLiteral("/fehlt/");
        m_datei = EinstellPfad + EinstellDatei;
    }
    std::unique_ptr<Sperre> sperre;
    if (art == QLatin1String("gesperrt")) {
        sperre = std::make_unique<Sperre>(m_datei);
        QVERIFY(sperre->ok());
    }

    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenSpeichern), fehler);
    if (box.isEmpty()) {
        QCOMPARE(aufzeichner.boxen.size(), 0);
    } else {
        QCOMPARE(aufzeichner.boxen.size(), 1);
        QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Hinweis);
        QCOMPARE(aufzeichner.boxen[0].titel, platform::AnwendungsTitel());
        QCOMPARE(aufzeichner.boxen[0].text, QString(box).replace(QLatin1String("<DATEI>"), m_datei));
    }
    if (art != QLatin1String("voll") && art != QLatin1String("ordner"))
        QCOMPARE(lies(m_datei).toHex(' '), nachher.toHex(' '));
    // Whatever happened to the file, the record keeps what was taken over.
    QCOMPARE(alsBytes(Einstellungen), fremdesBild());

    // What was saved loads back.
    if (fehler.isEmpty() && box.isEmpty()) {
        StandardWerte();
        EinstellungenLaden();
        QCOMPARE(alsBytes(Einstellungen), fremdesBild());
    }
}

void TstEinstellDatei::ohneArbeitsordner()
{
    // A working directory that is gone: nothing is read or written, the user is told.
    const QString vorher = QDir::currentPath();
    {
        QTemporaryDir weg;
        QVERIFY(QDir::setCurrent(weg.path()));
    }
    EinstellPfad.clear();
    Aufzeichner aufzeichner;
    EinstellungenLaden();
    QVERIFY(EinstellPfad.isEmpty());
    QCOMPARE(alsBytes(Einstellungen), standardBild());
    EinstellungenSpeichern();
    QVERIFY(QDir::setCurrent(vorher));
    QCOMPARE(aufzeichner.boxen.size(), 2);
    QCOMPARE(aufzeichner.boxen[0].text, QStringLiteral("Die Einstellungs-Datei\rkonnte nicht geöffnet werden!"));
    QCOMPARE(aufzeichner.boxen[1].text, QStringLiteral(" Fehler beim Speichern von: \rEinstell.DAT"));
}

void TstEinstellDatei::arbeitsordnerMitTrenner()
{
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    EinstellPfadSetzen();
    QCOMPARE(EinstellPfad, QStringLiteral("/"));
    QVERIFY(QDir::setCurrent(m_ordner->path()));
    EinstellPfad.clear();
    EinstellungenLaden(); // sets the folder when it is still empty
    QCOMPARE(EinstellPfad, m_ordner->path() + QLatin1Char('/'));
    QVERIFY(QDir::setCurrent(vorher));
}

QTEST_MAIN(TstEinstellDatei)
#include "tst_einstelldatei.moc"
