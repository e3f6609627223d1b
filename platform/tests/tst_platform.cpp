// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp1252.h"
#include "platform/dienste/klang.h"
#include "platform/dienste/klangdatei.h"
#include "platform/dienste/signale.h"
#include "platform/komponenten/komponenten.h"
#include "platform/lauf.h"
#include "platform/meldungen.h"
#include "platform/platform.h"
#include "platform/testhilfe/aufzeichner.h"
#include "platform/testhilfe/modal.h"
#include "platform/tests/fifowaechter.h"
#include "platform/zahlen.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#ifdef STOPPFINK_QPA
#include <qpa/qwindowsysteminterface.h>
#endif

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

/**
 * An output in place of libcanberra for as long as it lives: records every
 * call with the thread it came on, and passes it on to @p weiter if given.
 */
class KlangSchreiber : public KlangAusgabe
{
public:
    // Installing happens in the initialiser list, which also keeps the output that was in place
    // for the destructor to put back; instances therefore have to end in the reverse order of
    // their creation. An output given as weiter is borrowed, not owned, and must outlive this
    // object.
    explicit KlangSchreiber(KlangAusgabe *weiter = nullptr)
        : m_weiter(weiter), m_vorher(setzeKlangAusgabe(this))
    {
    }
    ~KlangSchreiber() override
    {
        // Opens the gate first: a datei() call still held would otherwise sit out the rest of its
        // five seconds.
        freigeben();
        setzeKlangAusgabe(m_vorher);
    }

    /** What datei() answers when nothing is passed on. */
    std::atomic<bool> dateiGelingt{true};

    /** Holds the next datei() calls (at most 5 s each) until freigeben(), as a slow sound server would. */
    void anhalten()
    {
        const std::lock_guard<std::mutex> sperre(m_mutex);
        // Sets a flag and nothing more; datei() looks at it after noting its call. A held call is
        // therefore already visible through aufrufe(), which is how a test knows that the worker
        // has reached the gate.
        m_angehalten = true;
    }
    void freigeben()
    {
        {
            // The inner block gives the mutex back before the notification, so a woken thread does
            // not run straight into a lock that is still taken.
            const std::lock_guard<std::mutex> sperre(m_mutex);
            m_angehalten = false;
        }
        // Two kinds of waiters share this condition, datei() for the gate and aufrufe() for a
        // number of calls. Waking a single one could pick the wrong kind and leave the other
        // asleep until its timeout.
        m_geaendert.notify_all();
    }

    void abbrechen(std::uint32_t id) override
    {
        // Noted before it is passed on, here and in the other overrides, so the record shows the
        // call even if the output beneath fails or takes long.
        notieren(QStringLiteral("abbrechen %1").arg(id));
        if (m_weiter)
            m_weiter->abbrechen(id);
    }
    bool glocke(std::uint32_t id) override
    {
        notieren(QStringLiteral("glocke %1").arg(id));
        // With nothing beneath it the bell counts as played. Only the result of datei() can be set
        // to failure, through dateiGelingt.
        return m_weiter ? m_weiter->glocke(id) : true;
    }
    bool datei(std::uint32_t id, const QByteArray &pfad) override
    {
        notieren(QStringLiteral("datei %1 %2").arg(id).arg(QFile::decodeName(pfad)));
        {
            std::unique_lock<std::mutex> sperre(m_mutex);
            // The wait gives up the mutex while it sleeps, so freigeben() and aufrufe() can get
            // in. Its result is not looked at: after five seconds the call goes on even if nobody
            // opened the gate, and a failing test cannot block the worker for good.
            m_geaendert.wait_for(sperre, std::chrono::seconds(5), [this] { return !m_angehalten; });
        }
        // Outside the locked block on purpose: a slow output beneath must not keep aufrufe() from
        // reading the record.
        return m_weiter ? m_weiter->datei(id, pfad) : dateiGelingt.load();
    }

    void vorbereiten() override
    {
        notieren(QStringLiteral("vorbereiten"));
        if (m_weiter)
            m_weiter->vorbereiten();
    }

    /** Waits until at least @p anzahl calls have come (at most 5 s) and returns all of them. */
    QStringList aufrufe(int anzahl)
    {
        std::unique_lock<std::mutex> sperre(m_mutex);
        // A timeout is no failure here. The list comes back as it stands, shorter than asked, and
        // the caller's comparison then shows what is missing. It may also be longer than asked.
        // Several tests drop the result and use the call purely to wait until the worker has got
        // that far.
        m_geaendert.wait_for(sperre, std::chrono::seconds(5), [&] { return m_aufrufe.size() >= anzahl; });
        return m_aufrufe;
    }

    /** Whether any call came on @p faden. */
    bool kamAuf(std::thread::id faden)
    {
        // Judges the calls recorded up to now, so it means something only after aufrufe() has
        // waited for them.
        const std::lock_guard<std::mutex> sperre(m_mutex);
        return m_faeden.contains(faden);
    }

private:
    void notieren(const QString &aufruf)
    {
        {
            // Text and thread go in under one lock, so a reader never finds a call in one list
            // without its counterpart in the other.
            const std::lock_guard<std::mutex> sperre(m_mutex);
            m_aufrufe << aufruf;
            m_faeden << std::this_thread::get_id();
        }
        m_geaendert.notify_all();
    }

    // Not owned; null means that calls are recorded and answered here.
    KlangAusgabe *m_weiter;
    KlangAusgabe *m_vorher;
    std::mutex m_mutex;
    std::condition_variable m_geaendert;
    // Guarded by m_mutex, like the two lists below.
    bool m_angehalten = false;
    QStringList m_aufrufe;
    QList<std::thread::id> m_faeden;
};

/** Makes a file of the kind @p art named @p name in @p ordner and returns its path. */
QString klangDateiAnlegen(const QString &art, const QDir &ordner, const QString &name)
{
    // An empty result means that the file could not be made. A kind that matches no branch, such
    // as "fehlt", falls through to the end and yields the path with nothing created there, which
    // is how the row for a missing file gets its name.
    const QString pfad = ordner.filePath(name);
    const QByteArray roh = QFile::encodeName(pfad);
    if (art == QLatin1String("fifo")) {
        if (::mkfifo(roh.constData(), 0600) != 0)
            return QString();
    } else if (art == QLatin1String("ordner")) {
        if (!ordner.mkdir(name))
            return QString();
    } else if (art == QLatin1String("socket")) {
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        // The path has to fit together with its terminating zero, hence >= and not >. With the 108
        // bytes Linux gives sun_path, 107 characters pass and 108 are refused, which keeps the
        // copy below inside the array.
        if (roh.size() >= qsizetype(sizeof adresse.sun_path))
            return QString();
        qstrcpy(adresse.sun_path, roh.constData());
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return QString();
        // Binding is what creates the socket file; nothing ever listens on it.
        const bool gebunden = ::bind(s, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) == 0;
        ::close(s); // the socket file stays
        if (!gebunden)
            return QString();
    } else if (art == QLatin1String("datei") || art == QLatin1String("verweis")) {
        // Both kinds write the same fixed file, echt.wav. For "datei" the name passed in is
        // ignored, so callers may give an empty one, and a second call in the same folder
        // overwrites the first file. For "verweis" the name becomes a link to it. The content is
        // no valid WAV, so no length can be read from it.
        QFile datei(ordner.filePath(QStringLiteral("echt.wav")));
        if (!datei.open(QIODevice::WriteOnly) || datei.write("RIFF nonsense") < 0)
            return QString();
        datei.close();
        if (art == QLatin1String("datei"))
            return datei.fileName();
        if (!QFile::link(datei.fileName(), pfad))
            return QString();
    } else if (art == QLatin1String("geraet")) {
        // Nothing is created and the name is ignored. Reading this device never reaches an end, so
        // a sound layer that tried to read it whole would not finish.
        return QStringLiteral("/dev/zero");
    }
    return pfad;
}

} // namespace

/** Takes the addresses the desktop is asked to open, in place of its opener. */
class Oeffner : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> geoeffnet;
public slots:
    void oeffnen(const QUrl &adresse) { geoeffnet << adresse; }
};

class TstPlatform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void standardFehlerText_data();
    void standardFehlerText();
    void anwendungsTitel_data();
    void anwendungsTitel();
    void abfangenZeigtFehlerUndKehrtZurueck();
    void boxenHabenIhreTitel();
    void cp1252();
    void klangWirdErstImArbeitsordnerGesucht();
    void echterKlangOhneServerKehrtZurueck();
    void nurRegulaereDateienKlingen_data();
    void nurRegulaereDateienKlingen();
    void fifoMitEchterAusgabeOhneServer_data();
    void fifoMitEchterAusgabeOhneServer();
    void arbeitsordnerVerdecktEigeneKlaenge();
    void klangAufEigenemFaden();
    void neuerKlangBrichtDenAltenAb();
    void abgebrochenWirdNurWasNochKlingt_data();
    void laufBeginnVerbindetMitDemServer();
    void abgebrochenWirdNurWasNochKlingt();
    void boxUeberIhremFenster_data();
    void boxUeberIhremFenster();
    void arbeitsordner();
    void adresseGehtKodiertAnDieShell_data();
    void adresseGehtKodiertAnDieShell();
    void timerNeustartNurBeimEinschalten();
    void timerMitPeriodeNullFeuertNie();
    void timerHaeltSeinePeriodeGenau();
    void pauseAntwortetUndHaeltZurueck();
    void gehaltenesWartetAufDenNaechstenLauf();
    void eingabenErstNachDerPause();
    void tastenTreffenIhrDamaligesZiel_data();
    void tastenTreffenIhrDamaligesZiel();
    void gehalteneTasteIstEinDruck_data();
    void gehalteneTasteIstEinDruck();
    void endeSignale_data();
    void endeSignale();
    void bitBtnGrauesBild();
    void strToInt_data();
    void strToInt();
};

void TstPlatform::initTestCase()
{
    // No test may reach the sound server of the desktop it runs on; libcanberra fails at once without one.
    qputenv("PULSE_SERVER", "unix:/nonexistent/stoppfink-test");
}

// The rows pin down when a full stop is added: when the last character sorts after the full stop.
// In "Pfad /" the slash is 0x2F, one above 0x2E, so a stop follows; the closing quote 0x27 and the
// exclamation mark 0x21 lie below and get none. An empty message stays empty.
void TstPlatform::standardFehlerText_data()
{
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << "Stream-Lesefehler"
                            << "Stream-Lesefehler.";
    QTest::newRow("digit") << "Fehler 7"
                           << "Fehler 7.";
    QTest::newRow("full stop") << "Schon da."
                               << "Schon da.";
    QTest::newRow("exclamation mark sorts before") << "Achtung!"
                                                   << "Achtung!";
    QTest::newRow("quote sorts before") << "'x' ist kein gültiger Integerwert"
                                        << "'x' ist kein gültiger Integerwert.";
    QTest::newRow("closing quote") << "Wert 'x'"
                                   << "Wert 'x'";
    QTest::newRow("slash sorts after") << "Pfad /"
                                       << "Pfad /.";
    QTest::newRow("umlaut") << "Größe"
                            << "Größe.";
    QTest::newRow("empty") << ""
                           << "";
}

void TstPlatform::standardFehlerText()
{
    QFETCH(QString, meldung);
    QFETCH(QString, text);
    // The qualification is needed: inside the class the plain name would find this test method,
    // not the function under test.
    QCOMPARE(platform::standardFehlerText(meldung), text);
}

// The expected title is the file name after the last slash, cut at its first dot, with the first
// letter kept and the rest in lower case: "/opt/STOPPFINK" gives "Stoppfink", "/x/Stopp.Fink.exe"
// gives "Stopp". A dot in a folder name must not cut anything.
void TstPlatform::anwendungsTitel_data()
{
    QTest::addColumn<QString>("pfad");
    QTest::addColumn<QString>("titel");
    QTest::newRow("plain") << "/usr/bin/stoppfink"
                           << "stoppfink";
    QTest::newRow("capitals after the first") << "/opt/STOPPFINK"
                                              << "Stoppfink";
    QTest::newRow("first dot cuts") << "/x/Stopp.Fink.exe"
                                    << "Stopp";
    QTest::newRow("dot in folder only") << "/a.b/Uhr"
                                        << "Uhr";
    QTest::newRow("one letter") << "/x/s"
                                << "s";
}

void TstPlatform::anwendungsTitel()
{
    QFETCH(QString, pfad);
    QFETCH(QString, titel);
    QCOMPARE(anwendungsTitelAus(pfad), titel);
}

void TstPlatform::abfangenZeigtFehlerUndKehrtZurueck()
{
    // Takes the boxes in place of the real backend, which would wait in exec() for somebody to
    // close them.
    Aufzeichner aufzeichner;
    bool danach = false;
    sicherAusfuehren([] { throw Fehler(QString::fromLatin1(LeseFehlerText)); });
    sicherAusfuehren([] { throw std::runtime_error("kaputt"); });
    // A handler that does not throw must run normally and add no box, hence two boxes for three
    // calls.
    sicherAusfuehren([&] { danach = true; });
    QVERIFY(danach);
    QCOMPARE(aufzeichner.boxen.size(), 2);
    QCOMPARE(aufzeichner.boxen[0].art, BoxArt::StandardFehler);
    QCOMPARE(aufzeichner.boxen[0].text, QStringLiteral("Stream-Lesefehler."));
    QCOMPARE(aufzeichner.boxen[0].titel, platform::anwendungsTitel());
    // A standard exception goes the same way as the program's own: its text "kaputt" gets the full
    // stop too.
    QCOMPARE(aufzeichner.boxen[1].text, QStringLiteral("kaputt."));
}

void TstPlatform::boxenHabenIhreTitel()
{
    Aufzeichner aufzeichner;
    fehlerBox(QStringLiteral("a\rb"));
    hinweisBox(QStringLiteral("c"));
    QCOMPARE(aufzeichner.boxen.size(), 2);
    QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Fehler);
    QCOMPARE(aufzeichner.boxen[0].titel, QStringLiteral("Fehler"));
    // The carriage return is still there because the change to line feeds happens in the real
    // backend's boxZeigen(), beneath the point where the recorder listens.
    QCOMPARE(aufzeichner.boxen[0].text, QStringLiteral("a\rb"));
    QCOMPARE(aufzeichner.boxen[1].art, BoxArt::Hinweis);
    QCOMPARE(aufzeichner.boxen[1].titel, QStringLiteral("tst_platform"));
}

void TstPlatform::cp1252()
{
    QByteArray alle;
    for (int b = 0; b < 256; ++b)
        alle.append(static_cast<char>(b));
    const QString text = ausCp1252(alle);
    QCOMPARE(text.size(), 256);
    // Bytes from 0x80 to 0x9F are where Windows-1252 leaves Latin-1: 0x80 is the euro sign U+20AC.
    // From 0xA0 on, as with 0xE4 below, byte and code point are equal.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x9F), QChar(0x0178));
    QCOMPARE(text.at(0xE4), QChar(0x00E4));
    // The round trip covers the positions Windows-1252 leaves unassigned as well, such as 0x81.
    // They too must come back as the same byte, or stored data would change merely by being read
    // and written.
    QCOMPARE(nachCp1252(text), alle);
    // A character without a place in the code page becomes one question mark; it is neither
    // dropped nor does it stop the conversion.
    QCOMPARE(nachCp1252(QStringLiteral("Ä€\u4e2d")), QByteArray("\xC4\x80?"));
}

void TstPlatform::klangWirdErstImArbeitsordnerGesucht()
{
    QTemporaryDir arbeit;
    QVERIFY(arbeit.isValid());
    const QString vorher = QDir::currentPath();
    // The working directory belongs to the whole process, so it is put back at the end for the
    // tests that follow.
    QVERIFY(QDir::setCurrent(arbeit.path()));
    // Not in the working directory: found in a sound folder, or else named in the working directory.
    const QString fremd = findeKlang(QStringLiteral("gibt-es-nicht.wav"));
    QCOMPARE(fremd, arbeit.path() + QStringLiteral("/gibt-es-nicht.wav"));
    // The relative name puts the file into the temporary folder. It stays empty: for the search it
    // is enough that it exists.
    QFile datei(QStringLiteral("signal1.wav"));
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.close();
    QCOMPARE(findeKlang(QStringLiteral("signal1.wav")), arbeit.path() + QStringLiteral("/signal1.wav"));
    // An absolute name is taken as it is, even though no such file exists; an empty name stays
    // empty and does not turn into the folder itself.
    QCOMPARE(findeKlang(QStringLiteral("/abs/x.wav")), QStringLiteral("/abs/x.wav"));
    QCOMPARE(findeKlang(QString()), QString());
    QVERIFY(QDir::setCurrent(vorher));
}

void TstPlatform::echterKlangOhneServerKehrtZurueck()
{
    // The tests run without a sound server: every call must return, silently.
    QTemporaryDir arbeit;
    QFile kaputt(arbeit.filePath(QStringLiteral("kaputt.wav")));
    QVERIFY(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("RIFF nonsense");
    kaputt.close();
    // libcanberra, as the sound worker calls it: each call fails at once and says so.
    const std::unique_ptr<KlangAusgabe> ausgabe = canberraAusgabe();
    ausgabe->vorbereiten();
    // Asked directly and on the test's own thread, because the program's sound calls return
    // nothing and could not show that the output reported failure.
    QVERIFY(!ausgabe->glocke(KlangId));
    QVERIFY(!ausgabe->datei(KlangId, QFile::encodeName(kaputt.fileName())));
    ausgabe->abbrechen(KlangId);
    // The program's calls: no error escapes, and none waits for the server (a
    // box would stop the test here).
    QVERIFY_THROWS_NO_EXCEPTION(sndPlaySoundA(QFile::encodeName(kaputt.fileName()), SND_ASYNC));
    // This name leads to no file, so here the bell is asked for, where the call before named an
    // existing regular file.
    QVERIFY_THROWS_NO_EXCEPTION(sndPlaySoundA("gibt-es-nicht.wav", SND_ASYNC));
    QVERIFY_THROWS_NO_EXCEPTION(MessageBeep(0));
}

void TstPlatform::nurRegulaereDateienKlingen_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("blosserName");
    QTest::addColumn<bool>("gelingt");
    QTest::addColumn<QStringList>("erwartet");
    // The pattern behind all rows: the sound id is stopped first, then either the bell or the file
    // is started under that same id. PFAD stands for the path, which is not known until the
    // temporary folder exists.
    const QStringList glocke{QStringLiteral("abbrechen 1"), QStringLiteral("glocke 1")};
    const QStringList datei{QStringLiteral("abbrechen 1"), QStringLiteral("datei 1 PFAD")};
    QTest::newRow("FIFO") << "fifo" << false << true << glocke;
    QTest::newRow("FIFO in the working directory, by a bare name") << "fifo" << true << true << glocke;
    QTest::newRow("directory") << "ordner" << false << true << glocke;
    QTest::newRow("device") << "geraet" << false << true << glocke;
    QTest::newRow("socket") << "socket" << false << true << glocke;
    QTest::newRow("missing file") << "fehlt" << false << true << glocke;
    QTest::newRow("regular file") << "datei" << false << true << datei;
    QTest::newRow("regular file by a bare name") << "datei" << true << true << datei;
    QTest::newRow("symbolic link to a regular file") << "verweis" << false << true << datei;
    // Here the file is tried and refused, and the bell follows directly. No second "abbrechen" is
    // expected between them, since both belong to the same request.
    QTest::newRow("regular file the server cannot play")
        << "datei" << false << false << (datei + QStringList{QStringLiteral("glocke 1")});
}

void TstPlatform::nurRegulaereDateienKlingen()
{
    QFETCH(QString, art);
    QFETCH(bool, blosserName);
    QFETCH(bool, gelingt);
    QFETCH(QStringList, erwartet);
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString pfad = klangDateiAnlegen(art, QDir(ordner.path()), QStringLiteral("klang.wav"));
    QVERIFY(!pfad.isEmpty());
    erwartet.replaceInStrings(QStringLiteral("PFAD"), pfad);

    KlangSchreiber schreiber;
    // Set before the sound is asked for, because the worker reads it on its own thread as soon as
    // the request arrives.
    schreiber.dateiGelingt = gelingt;
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(ordner.path()));
    QElapsedTimer uhr;
    uhr.start();
    // A bare name reaches the file through the search in the working directory, which is why that
    // was changed above.
    sndPlaySoundA(blosserName ? nachCp1252(QFileInfo(pfad).fileName()) : QFile::encodeName(pfad), SND_ASYNC);
    const qint64 dauer = uhr.elapsed();
    QVERIFY(QDir::setCurrent(vorher));
    // The call must come back without waiting for the sound. Had it opened the FIFO for reading
    // itself, it would hang here, as nobody writes to it.
    QVERIFY2(dauer < 1000, qPrintable(QString::number(dauer)));

    // Waits until the sound has been dealt with completely. A beep asked for too early could
    // replace a request that has not begun, and the calls looked for would never come.
    schreiber.aufrufe(erwartet.size());
    // A beep after it shows that nothing more came of the sound.
    MessageBeep(0);
    // The beep adds exactly two calls, so a FIFO ends at four and the refused file at five. A
    // stray extra call from the sound itself would stand before them and break the comparison.
    erwartet << QStringLiteral("abbrechen 1") << QStringLiteral("glocke 1");
    QCOMPARE(schreiber.aufrufe(erwartet.size()), erwartet);
    QVERIFY(!schreiber.kamAuf(std::this_thread::get_id()));
}

void TstPlatform::fifoMitEchterAusgabeOhneServer_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<QStringList>("erwartet");
    const QStringList glocke{QStringLiteral("abbrechen 1"), QStringLiteral("glocke 1")};
    QTest::newRow("FIFO") << "fifo" << glocke;
    QTest::newRow("directory") << "ordner" << glocke;
    QTest::newRow("device") << "geraet" << glocke;
    // Without a server the file cannot be played either, so the bell follows.
    QTest::newRow("regular file") << "datei"
                                  << QStringList{QStringLiteral("abbrechen 1"),
                                                 QStringLiteral("datei 1 PFAD"), QStringLiteral("glocke 1")};
}

void TstPlatform::fifoMitEchterAusgabeOhneServer()
{
    QFETCH(QString, art);
    QFETCH(QStringList, erwartet);
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString pfad = klangDateiAnlegen(art, QDir(ordner.path()), QStringLiteral("klang.wav"));
    QVERIFY(!pfad.isEmpty());
    erwartet.replaceInStrings(QStringLiteral("PFAD"), pfad);

    const std::unique_ptr<KlangAusgabe> canberra = canberraAusgabe();
    // Records and also passes on to the real output. That one is declared first so that it is
    // destroyed last, after the recorder has stopped using it.
    KlangSchreiber schreiber(canberra.get());
    std::unique_ptr<FifoWaechter> waechter;
    // Other kinds need no watcher; its thread blocks in open() until the FIFO gets a reader.
    if (art == QLatin1String("fifo"))
        waechter = std::make_unique<FifoWaechter>(QFile::encodeName(pfad));
    QElapsedTimer uhr;
    uhr.start();
    sndPlaySoundA(QFile::encodeName(pfad), SND_ASYNC);
    const qint64 dauer = uhr.elapsed();
    QVERIFY2(dauer < 1000, qPrintable(QString::number(dauer)));
    // Comes before the question to the watcher: once all expected calls are in, the sound layer
    // has already decided what to do with the FIFO.
    QCOMPARE(schreiber.aufrufe(erwartet.size()), erwartet);
    if (waechter)
        QVERIFY(!waechter->geoeffnet());
}

void TstPlatform::arbeitsordnerVerdecktEigeneKlaenge()
{
    // The program's own sounds beside the program, as in a build tree.
    QDir programm(QCoreApplication::applicationDirPath());
    // Remembers whether the folder is the test's own. One that a build tree already had must
    // survive the clean-up.
    const bool neu = !programm.exists(QStringLiteral("sounds"));
    if (neu && !programm.mkdir(QStringLiteral("sounds")))
        QSKIP("no sound folder can be made beside the test");
    QFile eigen(programm.filePath(QStringLiteral("sounds/stoppfink-test.wav")));
    // A guard, because a failing check leaves the function at once; the file beside the program
    // would otherwise stay and could be found by later runs.
    const auto aufraeumen = qScopeGuard([&] {
        eigen.remove();
        if (neu)
            programm.rmdir(QStringLiteral("sounds"));
    });
    QVERIFY(eigen.open(QIODevice::WriteOnly));
    eigen.close();
    QTemporaryDir arbeit;
    QVERIFY(arbeit.isValid());
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(arbeit.path()));
    const QString ohne = findeKlang(QStringLiteral("stoppfink-test.wav"));
    // The result is kept and checked further down, after the working directory has been restored.
    // A check that failed here would return and leave the following tests in a folder about to be
    // deleted.
    const bool fifo =
        ::mkfifo(QFile::encodeName(arbeit.filePath(QStringLiteral("stoppfink-test.wav"))).constData(),
                 0600) == 0;
    const QString mit = findeKlang(QStringLiteral("stoppfink-test.wav"));
    QVERIFY(QDir::setCurrent(vorher));
    // With nothing of that name in the working directory, the sound folder beside the program has
    // to provide it.
    QCOMPARE(ohne, QFileInfo(eigen).absoluteFilePath());
    QVERIFY(fifo);
    // What the working directory holds under the name is meant, though it cannot be played.
    QCOMPARE(mit, arbeit.filePath(QStringLiteral("stoppfink-test.wav")));
}

void TstPlatform::klangAufEigenemFaden()
{
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString erste = klangDateiAnlegen(QStringLiteral("datei"), QDir(ordner.path()), QString());
    QVERIFY(!erste.isEmpty());
    KlangSchreiber schreiber;
    // The sound server takes its time over the first sound.
    schreiber.anhalten();
    sndPlaySoundA(QFile::encodeName(erste), SND_ASYNC);
    // Two calls recorded means that the worker has noted datei() and cannot get past the gate, so
    // the requests below surely arrive while it is busy.
    QCOMPARE(schreiber.aufrufe(2),
             (QStringList{QStringLiteral("abbrechen 1"), QStringLiteral("datei 1 ") + erste}));
    // Meanwhile the window's thread asks for more and is not held up.
    QElapsedTimer uhr;
    uhr.start();
    sndPlaySoundA(QFile::encodeName(erste), SND_ASYNC);
    MessageBeep(0);
    const qint64 dauer = uhr.elapsed();
    // Opened before the duration is checked, so the worker is not left held if that check fails.
    schreiber.freigeben();
    QVERIFY2(dauer < 1000, qPrintable(QString::number(dauer)));
    // The second file never started: the beep asked for after it replaced it.
    QCOMPARE(schreiber.aufrufe(4),
             (QStringList{QStringLiteral("abbrechen 1"), QStringLiteral("datei 1 ") + erste,
                          QStringLiteral("abbrechen 1"), QStringLiteral("glocke 1")}));
    QVERIFY(!schreiber.kamAuf(std::this_thread::get_id()));
}

void TstPlatform::neuerKlangBrichtDenAltenAb()
{
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString datei = klangDateiAnlegen(QStringLiteral("datei"), QDir(ordner.path()), QString());
    QVERIFY(!datei.isEmpty());
    KlangSchreiber schreiber;
    MessageBeep(0);
    // Each step waits until its two calls are in before the next sound is asked for. Without these
    // waits a newer request could replace one still waiting, and fewer than eight calls would
    // come.
    schreiber.aufrufe(2);
    sndPlaySoundA(QFile::encodeName(datei), SND_ASYNC);
    schreiber.aufrufe(4);
    sndPlaySoundA("gibt-es-nicht.wav", SND_ASYNC);
    schreiber.aufrufe(6);
    sndPlaySoundA(QFile::encodeName(datei), SND_ASYNC);
    // Every sound, the bell that stands in for a file too, under the one id, which is stopped first.
    const QStringList erwartet{QStringLiteral("abbrechen 1"), QStringLiteral("glocke 1"),
                               QStringLiteral("abbrechen 1"), QStringLiteral("datei 1 ") + datei,
                               QStringLiteral("abbrechen 1"), QStringLiteral("glocke 1"),
                               QStringLiteral("abbrechen 1"), QStringLiteral("datei 1 ") + datei};
    QCOMPARE(schreiber.aufrufe(8), erwartet);
}

void TstPlatform::abgebrochenWirdNurWasNochKlingt_data()
{
    // The first sound's file: its header's byte rate and data length, or raw bytes.
    QTest::addColumn<QByteArray>("erster");
    QTest::addColumn<bool>("abgebrochen");
    // Builds a 16-bit mono WAV whose header can claim any byte rate and data length. What vorDaten
    // holds is placed as an extra chunk between "fmt " and "data".
    const auto wav = [](quint32 bytesProSekunde, quint32 datenBytes,
                        const QByteArray &vorDaten = QByteArray()) {
        // The length is given because the literal contains zero bytes; without it the array would
        // end after "RIFF".
        QByteArray b("RIFF\0\0\0\0WAVE", 12);
        const auto u32 = [&b](quint32 w) {
            // Lowest byte first, as WAV wants it, whatever the machine's own order: 16000 is
            // 0x3E80 and becomes 80 3E 00 00.
            for (int i = 0; i < 4; ++i)
                b.append(char(w >> (8 * i)));
        };
        b.append("fmt ");
        u32(16);
        b.append(QByteArray::fromHex("01000100"));
        // Two bytes make one sample, so 16000 bytes per second are 8000 samples per second.
        u32(bytesProSekunde / 2);
        u32(bytesProSekunde);
        b.append(QByteArray::fromHex("02001000"));
        b.append(vorDaten);
        b.append("data");
        u32(datenBytes);
        // At most 64 bytes are really written, even where the header announces 480000. The length
        // of a sound is thus expected to come from the header, not from the size of the file.
        b.append(QByteArray(int(qMin<quint32>(datenBytes, 64)), '\0'));
        return b;
    };
    QTest::newRow("a WAV that has ended") << wav(16000, 0) << false;
    // Sixteen bytes at 16000 per second last one millisecond. The chunk before them has the odd
    // length 3 and a padding byte, 12 bytes in all; a reader that forgot the padding would miss
    // "data".
    QTest::newRow("a WAV that has ended, a chunk before its data")
        << wav(16000, 16, QByteArray("LIST\x03\0\0\0abc\0", 12)) << false;
    QTest::newRow("a WAV of 30 s still sounds") << wav(16000, 30 * 16000) << true;
    QTest::newRow("a file whose length cannot be told") << QByteArray("RIFF nonsense") << true;
    // A rate of zero gives no length to compute with, so the sound must count as possibly still
    // playing.
    QTest::newRow("a WAV without a byte rate") << wav(0, 16) << true;
}

void TstPlatform::abgebrochenWirdNurWasNochKlingt()
{
    QFETCH(QByteArray, erster);
    QFETCH(bool, abgebrochen);
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    QFile datei(ordner.filePath(QStringLiteral("erster.wav")));
    QVERIFY(datei.open(QIODevice::WriteOnly) && datei.write(erster) == erster.size());
    datei.close();
    const QString zweiter = klangDateiAnlegen(QStringLiteral("datei"), QDir(ordner.path()), QString());

    KlangSchreiber schreiber;
    sndPlaySoundA(QFile::encodeName(datei.fileName()), SND_ASYNC);
    // The number of calls the first sound made. What comes after this position belongs to the
    // second one.
    const int vorher = int(schreiber.aufrufe(2).size());
    // Past the end of a file of a few milliseconds.
    QTest::qSleep(50);
    sndPlaySoundA(QFile::encodeName(zweiter), SND_ASYNC);
    // Waiting for one call is enough where no stop is expected: an unwanted "abbrechen" would come
    // before "datei", take its place and fail the comparison.
    QStringList danach = schreiber.aufrufe(vorher + (abgebrochen ? 2 : 1)).mid(vorher);
    QStringList erwartet{QStringLiteral("datei 1 ") + zweiter};
    if (abgebrochen)
        erwartet.prepend(QStringLiteral("abbrechen 1"));
    QCOMPARE(danach, erwartet);
}

void TstPlatform::laufBeginnVerbindetMitDemServer()
{
    // The first tick of a run must not wait for the connection to the sound
    // server: a late tick is cut short by the next one.
    KlangSchreiber schreiber;
    echteDienste().klangVorbereiten();
    QCOMPARE(schreiber.aufrufe(1), QStringList{QStringLiteral("vorbereiten")});
    // Shows that the preparation starts no sound and stops none: after its single entry the bell
    // still makes its usual two calls.
    MessageBeep(0);
    QCOMPARE(schreiber.aufrufe(3).mid(1),
             (QStringList{QStringLiteral("abbrechen 1"), QStringLiteral("glocke 1")}));
}

void TstPlatform::boxUeberIhremFenster_data()
{
    // The column "besitzer" decides which windows the test opens: none, the main window, or that
    // and a modal dialog. "anzeige" is the text as the box must show it, with line feeds and, for
    // an escaped error, the added full stop.
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("besitzer");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("anzeige");
    QTest::addColumn<int>("symbol");
    const QString app = QStringLiteral("tst_platform");
    const int stopp = QMessageBox::Critical;
    const int standard = int(BoxArt::StandardFehler);
    const int fehler = int(BoxArt::Fehler);
    const int hinweis = int(BoxArt::Hinweis);
    QTest::newRow("conversion error before any window")
        << standard << "'<b>5' ist kein gültiger Integerwert"
        << "keiner" << app << "'<b>5' ist kein gültiger Integerwert." << stopp;
    QTest::newRow("error box over the active window")
        << fehler << "Die Einstellungs-Datei\rkonnte nicht geöffnet werden!"
        << "fenster"
        << "Fehler"
        << "Die Einstellungs-Datei\nkonnte nicht geöffnet werden!" << stopp;
    QTest::newRow("conversion error over the settings dialog")
        << standard << "'<b>5' ist kein gültiger Integerwert"
        << "dialog" << app << "'<b>5' ist kein gültiger Integerwert." << stopp;
    QTest::newRow("correction box over the settings dialog")
        << fehler
        << "Fehler in den Einstellungsdaten korrigiert!\r\rKontrollieren Sie eventuell die Einstellungen "
           "nochmals!"
        << "dialog"
        << "Fehler"
        << "Fehler in den Einstellungsdaten korrigiert!\n\nKontrollieren Sie eventuell die Einstellungen "
           "nochmals!"
        << stopp;
    QTest::newRow("plain box over the settings dialog")
        << hinweis << " Fehler beim Speichern von: \r/tmp/<i>/Einstell.DAT"
        << "dialog" << app << " Fehler beim Speichern von: \n/tmp/<i>/Einstell.DAT"
        << int(QMessageBox::NoIcon);
    // CR LF must become one line break. That holds because the backend replaces the pair before
    // single carriage returns; in the other order "a\r\nb" would turn into "a\n\nb".
    QTest::newRow("plain box, CR LF") << hinweis << "a\r\nb"
                                      << "fenster" << app << "a\nb" << int(QMessageBox::NoIcon);
}

void TstPlatform::boxUeberIhremFenster()
{
    QFETCH(int, art);
    QFETCH(QString, text);
    QFETCH(QString, besitzer);
    QFETCH(QString, titel);
    QFETCH(QString, anzeige);
    QFETCH(int, symbol);

    QWidget hauptfenster;
    hauptfenster.setGeometry(40, 40, 500, 400);
    QDialog dialog(&hauptfenster);
    dialog.setGeometry(300, 200, 425, 290);
    dialog.setModal(true);
    QWidget *erwarteterBesitzer = nullptr;
    if (besitzer != QLatin1String("keiner")) {
        hauptfenster.show();
        hauptfenster.activateWindow();
        // Being shown is not enough: without a modal dialog the backend asks for the active
        // window, and that is set only once the window system has activated it.
        QVERIFY(QTest::qWaitForWindowActive(&hauptfenster));
        erwarteterBesitzer = &hauptfenster;
    }
    if (besitzer == QLatin1String("dialog")) {
        dialog.show();
        // Activation does not matter here, since the backend prefers a modal dialog to the active
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        erwarteterBesitzer = &dialog;
    }

    // Holds copies of what the box looked like. The box is a local object of the backend and is
    // gone when the call returns, while a failing check inside the callback would leave just the
    // callback and the box open.
    struct Gesehen
    {
        bool da = false;
        QWidget *eltern = nullptr;
        QString titel, text, etikett;
        int symbol = -1;
        Qt::TextFormat format = Qt::AutoText, etikettFormat = Qt::AutoText;
        QMessageBox::StandardButtons knoepfe;
        int knopfAnzahl = 0;
        bool modal = false;
        QPoint mitte;
    } gesehen;
    // Must be set up before the box is opened, as that call does not return until the box is
    // closed. The settings dialog is modal too but is not mistaken for the box: no event loop
    // turns between here and the box's own, so by the first tick the box is on top.
    modalBeantworten(this, [&gesehen](QWidget *fenster) {
        auto *box = qobject_cast<QMessageBox *>(fenster);
        // Any other modal window is closed, so that the test goes on and fails at gesehen.da
        // instead of hanging.
        if (!box) {
            fenster->close();
            return;
        }
        gesehen.da = true;
        gesehen.eltern = box->parentWidget();
        gesehen.titel = box->windowTitle();
        gesehen.text = box->text();
        gesehen.symbol = box->icon();
        gesehen.format = box->textFormat();
        // Looks at the label Qt draws the text with, under the object name Qt gives it, to see
        // that the plain-text format has reached it and not just the box's property.
        if (auto *etikett = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            gesehen.etikett = etikett->text();
            gesehen.etikettFormat = etikett->textFormat();
        }
        gesehen.knoepfe = box->standardButtons();
        gesehen.knopfAnzahl = box->buttons().size();
        gesehen.modal = box->isModal();
        gesehen.mitte = box->frameGeometry().center();
        box->button(QMessageBox::Ok)->click();
    });
    // These are the program's own functions, and no recorder is installed here, so the real
    // backend shows the box.
    switch (BoxArt(art)) {
    case BoxArt::Fehler:
        fehlerBox(text);
        break;
    case BoxArt::Hinweis:
        hinweisBox(text);
        break;
    case BoxArt::StandardFehler:
        zeigeStandardFehler(text);
        break;
    }

    QVERIFY(gesehen.da);
    QCOMPARE(gesehen.eltern, erwarteterBesitzer);
    QCOMPARE(gesehen.titel, titel);
    QCOMPARE(gesehen.text, anzeige);
    QCOMPARE(gesehen.symbol, symbol);
    QCOMPARE(gesehen.format, Qt::PlainText);
    QCOMPARE(gesehen.etikett, anzeige);
    QCOMPARE(gesehen.etikettFormat, Qt::PlainText);
    QCOMPARE(gesehen.knoepfe, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(gesehen.knopfAnzahl, 1);
    QVERIFY(gesehen.modal);
    const QPoint mitte = erwarteterBesitzer ? erwarteterBesitzer->frameGeometry().center()
                                            : QGuiApplication::primaryScreen()->availableGeometry().center();
    // The two distances are added: 2 pixels off each way still pass, 3 and 2 do not. Rounding of
    // odd sizes needs this room.
    QVERIFY2((gesehen.mitte - mitte).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box centred at %1,%2, not at %3,%4")
                            .arg(gesehen.mitte.x())
                            .arg(gesehen.mitte.y())
                            .arg(mitte.x())
                            .arg(mitte.y())));
}

void TstPlatform::arbeitsordner()
{
    QCOMPARE(QFile::decodeName(GetCurrentDirectoryA()), QDir::currentPath());
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    // A much shorter path than the buffer: what comes back must end with the path and not carry
    // the rest of the buffer along.
    QCOMPARE(GetCurrentDirectoryA(), QByteArray("/"));
    QVERIFY(QDir::setCurrent(vorher));
}

void TstPlatform::adresseGehtKodiertAnDieShell_data()
{
    // The address as the build configuration holds it (UTF-8), what the
    // shell is handed (the encoded URL) and what the opener gets.
    QTest::addColumn<QByteArray>("adresse");
    QTest::addColumn<QByteArray>("kodiert");
    QTest::addColumn<QString>("geoeffnet");
    QTest::newRow("installed documentation")
        << QByteArray("file:///usr/local/share/doc/stoppfink/README.md")
        << QByteArray("file:///usr/local/share/doc/stoppfink/README.md")
        << QStringLiteral("file:///usr/local/share/doc/stoppfink/README.md");
    QTest::newRow("umlaut in a folder")
        << QByteArray("file:///opt/\xc3\x9c"
                      "bung/README.md")
        << QByteArray("file:///opt/%C3%9Cbung/README.md") << QStringLiteral("file:///opt/Übung/README.md");
    QTest::newRow("a path with a space") << QByteArray("/opt/\xc3\x9c"
                                                       "bung/Lies mich.md")
                                         << QByteArray("file:///opt/%C3%9Cbung/Lies%20mich.md")
                                         << QStringLiteral("file:///opt/Übung/Lies mich.md");
    QTest::newRow("web page") << QByteArray("https://example.org/stra\xc3\x9f"
                                            "e?q=\xc3\xa4")
                              << QByteArray("https://example.org/stra%C3%9Fe?q=%C3%A4")
                              << QStringLiteral("https://example.org/straße?q=ä");
}

void TstPlatform::adresseGehtKodiertAnDieShell()
{
    QFETCH(QByteArray, adresse);
    QFETCH(QByteArray, kodiert);
    QFETCH(QString, geoeffnet);
    {
        Aufzeichner aufzeichner;
        ShellExecuteA(nullptr, "open", adresse.constData(), nullptr, nullptr, SW_SHOW);
        QCOMPARE(aufzeichner.aufrufe,
                 QStringList{QStringLiteral("Shell open %1 [] [] 5").arg(QString::fromLatin1(kodiert))});
    }
    // The real shell, up to the desktop's opener.
    Oeffner oeffner;
    for (const char *schema : {"file", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(schema), &oeffner, "oeffnen");
    ShellExecuteA(nullptr, "open", adresse.constData(), nullptr, nullptr, SW_SHOW);
    for (const char *schema : {"file", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(schema));
    QCOMPARE(oeffner.geoeffnet.size(), 1);
    QCOMPARE(oeffner.geoeffnet[0].toString(), geoeffnet);
    QCOMPARE(oeffner.geoeffnet[0].toEncoded(), kodiert);
}

void TstPlatform::timerNeustartNurBeimEinschalten()
{
    // Judged by the time left, not by when the tick comes: a busy machine
    // delays a tick, but a period started again has more time left than one
    // 200 ms under way, whatever the load.
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::OnTimer);
    timer.setInterval(1000);
    timer.setEnabled(true);
    QTest::qWait(200);
    if (!ticks.isEmpty())
        QSKIP("the machine was too busy to wait 200 ms");
    const int vorher = timer.restzeit();
    // The bound is 1000 - 200 = 800 ms, plus 50 ms for the 5 % a coarse timer may be late. A
    // period started afresh would have about 950 ms or more left, so the check below tells the two
    // apart.
    QVERIFY2(vorher >= 0 && vorher <= 850, qPrintable(QString::number(vorher)));
    timer.setEnabled(true); // must not start the period again
    QVERIFY2(timer.restzeit() <= vorher,
             qPrintable(QStringLiteral("%1 > %2").arg(timer.restzeit()).arg(vorher)));
    timer.setEnabled(false);
    QVERIFY(!timer.isActive());
}

void TstPlatform::timerMitPeriodeNullFeuertNie()
{
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::OnTimer);
    timer.setInterval(0);
    timer.setEnabled(true);
    // The timer says it is enabled and still does not run. A plain QTimer with interval 0 would
    // instead fire at each turn of the event loop.
    QVERIFY(timer.Enabled());
    QVERIFY(!timer.isActive());
    QTest::qWait(20);
    QCOMPARE(ticks.size(), 0);
}

void TstPlatform::timerHaeltSeinePeriodeGenau()
{
    // Qt's default timer may tick up to 5 % of its period early or late: the
    // reset timer's 4 s would be anything from 3.8 to 4.2 s. Whichever way
    // the timer is switched, started again or held by a run, it keeps its
    // period exactly, and so never ticks early (late it may be, on a busy
    // machine: that is not judged here).
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::OnTimer);
    const auto genau = [&timer] { return timer.timerType() == Qt::PreciseTimer; };
    QVERIFY2(genau(), "made");
    timer.setInterval(4000);
    timer.setEnabled(true);
    QVERIFY2(genau(), "enabled");
    timer.setInterval(3000);
    QVERIFY2(genau(), "given a new period while running");
    timer.setEnabled(false);
    timer.setEnabled(true);
    QVERIFY2(genau(), "enabled again");
    {
        const Lauf lauf;
        timer.setInterval(5);
        pauseMitAntwort(20); // a tick falls due and is held
        timer.setInterval(60 * 60 * 1000);
        QVERIFY2(genau(), "holding a tick in a run");
    }
    QCoreApplication::processEvents();
    QCOMPARE(ticks.size(), 1);
    QVERIFY2(genau(), "after the held tick");
    timer.setEnabled(false);
    ticks.clear();

    constexpr int kPeriode = 250;
    timer.setInterval(kPeriode);
    QElapsedTimer uhr;
    QList<qint64> zeiten;
    connect(&timer, &TTimer::OnTimer, this, [&] { zeiten << uhr.nsecsElapsed(); });
    uhr.start();
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(zeiten.size() >= 3, 10000);
    timer.setEnabled(false);
    QVERIFY2(genau(), "after ticking");
    for (qsizetype i = 0; i < 3; ++i)
        QVERIFY2(zeiten[i] >= (i + 1) * kPeriode * qint64(1000000),
                 qPrintable(QStringLiteral("tick %1 after %2 ms").arg(i + 1).arg(zeiten[i] / 1e6)));
}

void TstPlatform::pauseAntwortetUndHaeltZurueck()
{
    // A pause turns the event loop (here a timer of Qt's own stands for what
    // the window system sends), never ends early, and holds the program's
    // own timer and whatever is held back until the run is over.
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::OnTimer);
    QStringList reihe;
    connect(&timer, &TTimer::OnTimer, this, [&reihe] { reihe << QStringLiteral("Tick"); });
    timer.setInterval(10);
    timer.setEnabled(true);
    bool gedreht = false;
    QElapsedTimer uhr;
    // The target of a held handler; it is deleted after the run but before the event loop turns.
    auto verschwindet = std::make_unique<QObject>();
    {
        // The block is the length of the run: its closing brace destroys the object and ends it.
        const Lauf lauf;
        QVERIFY(imLauf());
        // Qt's own timer is not held back. It falls due after 20 ms, well within the pause of 120,
        // so the flag shows that the event loop really turned.
        QTimer::singleShot(20, [&gedreht] { gedreht = true; });
        nachDemLauf(nullptr, [&reihe] { reihe << QStringLiteral("erstes"); });
        uhr.start();
        pauseMitAntwort(120);
        const qint64 dauer = uhr.elapsed();
        QVERIFY2(dauer >= 120, qPrintable(QString::number(dauer)));
        QVERIFY(gedreht);
        nachDemLauf(verschwindet.get(), [&reihe] { reihe << QStringLiteral("ohne Ziel"); });
        nachDemLauf(&timer, [&reihe] { reihe << QStringLiteral("zweites"); });
        // Nothing held runs while the run lasts, whatever turns the event loop.
        QCoreApplication::processEvents();
        QVERIFY(reihe.isEmpty());
        // The signal itself must not have been emitted; it is not merely the connected function
        // that waits.
        QCOMPARE(ticks.size(), 0);
        // No tick falls due after the run but the one held.
        timer.setInterval(60 * 60 * 1000);
    }
    QVERIFY(!imLauf());
    // The run's end runs nothing itself: the event loop does, in the order
    // it was held, the tick that fell due once and in its place; a handler
    // whose object has gone is dropped.
    QVERIFY(reihe.isEmpty());
    // Deleted only now, so whether the target still lives has to be judged at delivery, not when
    // the handler was held or when the run ended.
    verschwindet.reset();
    QCoreApplication::processEvents();
    // The period of 10 ms fell due again and again during 120 ms, yet one tick is kept. It stands
    // second because it came during the pause, after "erstes" and before "zweites" was held.
    QCOMPARE(reihe,
             (QStringList{QStringLiteral("erstes"), QStringLiteral("Tick"), QStringLiteral("zweites")}));
    // After the run the timer ticks freely again, and nothing waits.
    timer.setInterval(10);
    QTRY_VERIFY(ticks.size() >= 3);
    nachDemLauf(nullptr, [&reihe] { reihe << QStringLiteral("sofort"); });
    // No event loop turns between the two lines: outside a run the handler must have been called
    // directly.
    QCOMPARE(reihe.last(), QStringLiteral("sofort"));
}

void TstPlatform::gehaltenesWartetAufDenNaechstenLauf()
{
    // A run that begins before the event loop has turned after the last one
    // (a click handled in the same turn) gets nothing of the last one's.
    QStringList reihe;
    {
        const Lauf erster;
        nachDemLauf(nullptr, [&reihe] { reihe << QStringLiteral("vom ersten"); });
    }
    {
        const Lauf zweiter;
        // What the first run handed over would be delivered here if the second run did not hold it
        // back again.
        QCoreApplication::processEvents();
        QVERIFY(reihe.isEmpty());
        nachDemLauf(nullptr, [&reihe] { reihe << QStringLiteral("vom zweiten"); });
    }
    QCoreApplication::processEvents();
    QCOMPARE(reihe, (QStringList{QStringLiteral("vom ersten"), QStringLiteral("vom zweiten")}));
}

namespace {

/** Notes the user input it receives. */
class Empfaenger : public QWidget
{
public:
    QStringList eingaben;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        eingaben << QStringLiteral("Taste ") + event->text() +
                        (event->isAutoRepeat() ? QStringLiteral(" wiederholt") : QString());
    }
    void mouseReleaseEvent(QMouseEvent *) override { eingaben << QStringLiteral("Klick"); }
    void wheelEvent(QWheelEvent *) override { eingaben << QStringLiteral("Rad"); }
};

} // namespace

void TstPlatform::eingabenErstNachDerPause()
{
    // Input comes the way the window system sends it, through Qt's queue of
    // window-system events (as from X11 or Wayland), just before a pause: the
    // pause lets none of it through; a key, a click and the wheel reach the
    // window only when the run hands them over, in the order they were made.
#ifndef STOPPFINK_QPA
    QSKIP("built without Qt's window-system interface (qt6-base-private-dev)");
#else
    Empfaenger fenster;
    fenster.resize(100, 100);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    QWindow *w = fenster.windowHandle();
    const QPointF punkt(50, 50);
    const QPointF global = w->mapToGlobal(punkt);
    using Zustellung = QWindowSystemInterface::AsynchronousDelivery;
    // Asynchronous delivery puts the event into Qt's queue; delivered synchronously it would reach
    // the window at once, before the run begins.
    QWindowSystemInterface::handleKeyEvent<Zustellung>(w, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier,
                                                       QStringLiteral("a"));
    QWindowSystemInterface::handleKeyEvent<Zustellung>(w, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier,
                                                       QStringLiteral("a"));
    QWindowSystemInterface::handleMouseEvent<Zustellung>(w, punkt, global, Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
    // At the release no button is held any more, but the left one is named as the cause.
    QWindowSystemInterface::handleMouseEvent<Zustellung>(w, punkt, global, Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
    // An angle of 120 is one notch of an ordinary wheel.
    QWindowSystemInterface::handleWheelEvent(w, punkt, global, QPoint(), QPoint(0, 120));
    {
        const Lauf lauf;
        pauseMitAntwort(30);
        QCOMPARE(fenster.eingaben, QStringList());
        // Called while the run still lasts: its end alone is not what this test relies on for
        // handing over input.
        eingabenZustellen();
    }
    // Five events went in and three entries come out, since the window does not note the key
    // release and the button press.
    QCOMPARE(fenster.eingaben,
             (QStringList{QStringLiteral("Taste a"), QStringLiteral("Klick"), QStringLiteral("Rad")}));
#endif
}

namespace {

/** Notes only the keys it receives holding the focus, as the program's main window does: not those a focused
 * child passed on. */
class Formular : public Empfaenger
{
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (QApplication::focusWidget() == this)
            Empfaenger::keyPressEvent(event);
    }
};

/** A key's press or release, or a click, as the window system sends it. */
struct Eingabe
{
    enum Art { Druecken, Loslassen, Klick };
    Art art;
    int taste = 0;
    QString text;
};

} // namespace

void TstPlatform::tastenTreffenIhrDamaligesZiel_data()
{
    // Made during a run, with the window's focus on the form: what comes
    // before the key moves the focus once it is handed over.
    QTest::addColumn<QList<Eingabe>>("eingaben");
    QTest::addColumn<QStringList>("beimFormular");
    QTest::addColumn<int>("klicks");
    const Eingabe a{Eingabe::Druecken, Qt::Key_A, QStringLiteral("a")};
    const Eingabe aLos{Eingabe::Loslassen, Qt::Key_A, QStringLiteral("a")};
    const Eingabe klick{Eingabe::Klick, 0, QString()};
    QTest::newRow("a click on a button, then a key")
        << QList<Eingabe>{klick, a, aLos} << QStringList{QStringLiteral("Taste a")} << 1;
    QTest::newRow("a key, a click, a key")
        << QList<Eingabe>{a, aLos, klick, a, aLos}
        << QStringList{QStringLiteral("Taste a"), QStringLiteral("Taste a")} << 1;
    QTest::newRow("Tab, then a key") << QList<Eingabe>{{Eingabe::Druecken, Qt::Key_Tab, QStringLiteral("\t")},
                                                       {Eingabe::Loslassen, Qt::Key_Tab,
                                                        QStringLiteral("\t")},
                                                       a,
                                                       aLos}
                                     << QStringList{QStringLiteral("Taste a")} << 0;
}

void TstPlatform::tastenTreffenIhrDamaligesZiel()
{
    // A key handed over after the run goes where the focus was when it was
    // typed, whatever input handed over before it did to the focus.
#ifndef STOPPFINK_QPA
    QSKIP("built without Qt's window-system interface (qt6-base-private-dev)");
#else
    QFETCH(QList<Eingabe>, eingaben);
    QFETCH(QStringList, beimFormular);
    QFETCH(int, klicks);
    Formular fenster;
    fenster.resize(200, 100);
    QPushButton knopf(QStringLiteral("Knopf"), &fenster);
    knopf.setGeometry(10, 10, 80, 30);
    QSignalSpy geklickt(&knopf, &QPushButton::clicked);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    fenster.setFocus();
    QCOMPARE(QApplication::focusWidget(), &fenster);
    QWindow *w = fenster.windowHandle();
    const QPointF punkt = knopf.geometry().center();
    using Zustellung = QWindowSystemInterface::AsynchronousDelivery;
    for (const Eingabe &e : std::as_const(eingaben)) {
        if (e.art == Eingabe::Klick) {
            QWindowSystemInterface::handleMouseEvent<Zustellung>(
                w, punkt, w->mapToGlobal(punkt), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
            QWindowSystemInterface::handleMouseEvent<Zustellung>(
                w, punkt, w->mapToGlobal(punkt), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        } else {
            QWindowSystemInterface::handleKeyEvent<Zustellung>(
                w, e.art == Eingabe::Druecken ? QEvent::KeyPress : QEvent::KeyRelease, e.taste,
                Qt::NoModifier, e.text);
        }
    }
    {
        const Lauf lauf;
        eingabenZustellen();
    }
    QCOMPARE(fenster.eingaben, beimFormular);
    QCOMPARE(geklickt.size(), klicks);
#endif
}

void TstPlatform::gehalteneTasteIstEinDruck_data()
{
    // As an X server sends a key held down: the press, then for each repeat
    // a release and a press of the same time, then the release.
    QTest::addColumn<int>("taste");
    QTest::addColumn<QList<ulong>>("zeiten"); // press, release, press, release...
    QTest::addColumn<int>("schaltungen");
    QTest::addColumn<QStringList>("beimFormular");
    const QList<ulong> gehalten{100, 760, 760, 800, 800, 840, 840, 900};
    // The shortcut takes the repeats, as it does outside a run, and acts on none.
    QTest::newRow("F11 held") << int(Qt::Key_F11) << gehalten << 1 << QStringList();
    QTest::newRow("F11 twice") << int(Qt::Key_F11) << QList<ulong>{100, 180, 260, 330} << 2 << QStringList();
    QTest::newRow("F11 twice, the second held")
        << int(Qt::Key_F11) << QList<ulong>{100, 180, 260, 900, 900, 940} << 2 << QStringList();
    QTest::newRow("a held") << int(Qt::Key_A) << gehalten << 0
                            << QStringList{QStringLiteral("Taste a"), QStringLiteral("Taste a wiederholt"),
                                           QStringLiteral("Taste a wiederholt"),
                                           QStringLiteral("Taste a wiederholt")};
}

void TstPlatform::gehalteneTasteIstEinDruck()
{
    // A key held down during a run counts once, as outside it, both for a
    // shortcut that takes no repeats and for a widget that tells them.
#ifndef STOPPFINK_QPA
    QSKIP("built without Qt's window-system interface (qt6-base-private-dev)");
#else
    QFETCH(int, taste);
    QFETCH(QList<ulong>, zeiten);
    QFETCH(int, schaltungen);
    QFETCH(QStringList, beimFormular);
    Empfaenger fenster;
    fenster.resize(100, 100);
    QShortcut kurz(Qt::Key_F11, &fenster);
    kurz.setAutoRepeat(false);
    QSignalSpy geschaltet(&kurz, &QShortcut::activated);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    fenster.setFocus();
    QWindow *w = fenster.windowHandle();
    const QString text = taste == Qt::Key_A ? QStringLiteral("a") : QString();
    using Zustellung = QWindowSystemInterface::AsynchronousDelivery;
    for (int i = 0; i < zeiten.size(); ++i)
        QWindowSystemInterface::handleKeyEvent<Zustellung>(
            w, zeiten[i], i % 2 ? QEvent::KeyRelease : QEvent::KeyPress, taste, Qt::NoModifier, text);
    {
        const Lauf lauf;
        eingabenZustellen();
    }
    QCOMPARE(geschaltet.size(), schaltungen);
    QCOMPARE(fenster.eingaben, beimFormular);
#endif
}

void TstPlatform::endeSignale_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("anderswo"); // arriving on another thread, as on a sound's
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGTERM on another thread") << SIGTERM << true;
}

void TstPlatform::endeSignale()
{
    // The signal does not end the process where it stands: the function is
    // called from the event loop, once for signals that came together; and
    // afterwards the signal is handled as it was before.
    QFETCH(int, signal);
    QFETCH(bool, anderswo);
    struct sigaction vorher = {};
    // With no new action given, this just reads the present handling, to compare it with at the
    // end.
    QCOMPARE(::sigaction(signal, nullptr, &vorher), 0);
    QList<int> beendet;
    {
        const EndeSignale endeSignale([&](int nummer) { beendet << nummer; });
        // Sends the signal twice to the calling thread. raise() returns after the handler has run,
        // so both bytes are in the pipe by then; the sum is 0 when both calls succeeded.
        const auto senden = [signal] { return ::raise(signal) + ::raise(signal); };
        int gesendet = -1;
        // Joined at once, so both signals have arrived before the checks, as in the other branch.
        if (anderswo)
            std::thread([&] { gesendet = senden(); }).join();
        else
            gesendet = senden();
        QCOMPARE(gesendet, 0);
        // The handler has written to the pipe, but the event loop has not turned yet, so the
        // function must not have been called.
        QCOMPARE(beendet, QList<int>());
        // Turns the event loop until the notifier fires. One read takes both bytes, and the
        // function is called once, with the first.
        QTRY_COMPARE(beendet, QList<int>{signal});
        // Another turn, in case a second call was still on its way.
        QCoreApplication::processEvents();
        QCOMPARE(beendet, QList<int>{signal});
    }
    struct sigaction nachher = {};
    QCOMPARE(::sigaction(signal, nullptr, &nachher), 0);
    QVERIFY(nachher.sa_handler == vorher.sa_handler);
}

void TstPlatform::bitBtnGrauesBild()
{
    QPixmap bild(4, 4);
    // Green has very unequal channels, so an image left in colour would fail the comparison below.
    // Which shade of grey results is not laid down.
    bild.fill(Qt::green);
    TBitBtn knopf;
    knopf.setGlyph(bild);
    const QImage grau = knopf.GlyphDisabled().toImage();
    QCOMPARE(grau.size(), QSize(4, 4));
    const QRgb punkt = grau.pixel(1, 1);
    QCOMPARE(qRed(punkt), qGreen(punkt));
    QCOMPARE(qGreen(punkt), qBlue(punkt));
}

void TstPlatform::strToInt_data()
{
    // For rows that are not valid the value 0 is just a filler; the test never compares it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("gueltig");
    QTest::addColumn<int>("wert");
    QTest::newRow("leading spaces") << " 10" << true << 10;
    QTest::newRow("trailing space") << "10 " << false << 0;
    QTest::newRow("dollar hex") << "$1E" << true << 30;
    QTest::newRow("0x hex") << "0x1e" << true << 30;
    QTest::newRow("0X hex") << "0X1E" << true << 30;
    QTest::newRow("X hex") << "X1e" << true << 30;
    QTest::newRow("x hex") << "x1e" << true << 30;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("leading zeros") << "007" << true << 7;
    // Written as a subtraction because 2147483648 does not fit into an int, so the smallest value
    // has no direct literal of that type.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("one above the largest") << "2147483648" << false << 0;
    QTest::newRow("one below the smallest") << "-2147483649" << false << 0;
    // Hexadecimal input is read as a 32-bit pattern: all ones are -1, and $80000000 is the
    // smallest int. The same amount in decimal, 2147483648, is refused as out of range.
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex 80000000") << "$80000000" << true << int(-2147483647 - 1);
    // Nine digits, but the value counts and not their number; $100000000 also has nine and is
    // refused because it needs a 33rd bit.
    QTest::newRow("hex leading zeros") << "$000000001" << true << 1;
    QTest::newRow("hex too large") << "$100000000" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "   " << false << 0;
    QTest::newRow("tab") << "\t5" << false << 0;
    QTest::newRow("inner space") << "1 0" << false << 0;
    QTest::newRow("sign before hex") << "-$5" << false << 0;
    QTest::newRow("0x without digits") << "0x" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("double sign") << "--5" << false << 0;
    QTest::newRow("space after sign") << "- 5" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("hex letter after decimal") << "12a" << false << 0;
    QTest::newRow("space before hex") << "  $ff" << true << 255;
    QTest::newRow("space after hex prefix") << "$ ff" << false << 0;
    // Qt calls this character a digit too, so a check by QChar::isDigit() alone would let it
    // through.
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0665") << false << 0;
    // Too large even for 64 bits. A conversion that looked at the range only after adding up all
    // digits could have wrapped round to an acceptable number by then.
    QTest::newRow("decimal overflow by much") << "99999999999999999999" << false << 0;
}

void TstPlatform::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, gueltig);
    QFETCH(int, wert);
    try {
        const int ergebnis = StrToInt(text);
        // Reaching this line means that the text was accepted, so for an invalid row the failure
        // names the number it was taken for.
        QVERIFY2(gueltig, qPrintable(QStringLiteral("accepted as %1").arg(ergebnis)));
        QCOMPARE(ergebnis, wert);
    } catch (const Fehler &f) {
        QVERIFY2(!gueltig, qPrintable(f.text()));
        // The message must quote the input untouched, with its spaces and tabs, so that the user
        // recognises what was typed.
        QCOMPARE(f.text(), QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
        // The message ends in a letter, so the box text gets its full stop whatever was typed.
        QCOMPARE(platform::standardFehlerText(f.text()), f.text() + QLatin1Char('.'));
    }
}

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
