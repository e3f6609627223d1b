// SPDX-License-Identifier: GPL-3.0-or-later
//
// The settings file in a temporary folder: byte images in, the record and the
// messages out; the record out, the file's bytes back.

#include "platform/dienste/datei.h"
#include "platform/dienste/signale.h"
#include "platform/meldungen.h"
#include "platform/testhilfe/aufzeichner.h"
#include "platform/testhilfe/bytevergleich.h"
#include "settings/einstelldatei.h"
#include "settings/einstelldaten.h"
#include "settings/testhilfe/einstellbild.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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
    EinstellZahlen zahlen;
    zahlen.vorbSekunden = 0;
    zahlen.vorbSignalAb = 65535;
    zahlen.arbeitSignalAb = 7;
    zahlen.arbeitSekunden = 300;
    zahlen.timerFaktor = 0;
    zahlen.anzeige = 3;
    zahlen.tonsignal = 9;
    return einstellBild(zahlen, {"a.wav", "Ä€.wav", ""}, 'q', '\x5A');
}

/** Holds a file open for writing, as another copy of the program does while it saves. */
class Sperre
{
public:
    explicit Sperre(const QString &pfad) : Sperre(QFile::encodeName(pfad)) {}
    explicit Sperre(const QByteArray &pfad) : m_datei(pfad, platform::Datei::Art::Schreiben) {}
    bool ok() const { return m_datei.offen(); }

private:
    platform::Datei m_datei;
};

/**
 * A second process that runs @p aufgabe and then waits until the object
 * goes, holding whatever the task took. The task's one-letter answer is
 * antwort().
 */
class Kind
{
public:
    explicit Kind(const std::function<char()> &aufgabe)
    {
        int bereit[2], ende[2];
        if (::pipe2(bereit, O_CLOEXEC) != 0)
            return;
        if (::pipe2(ende, O_CLOEXEC) != 0) {
            ::close(bereit[0]);
            ::close(bereit[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(bereit[0]);
            ::close(ende[1]);
            char antwort = aufgabe();
            if (::write(bereit[1], &antwort, 1) == 1)
                (void)::read(ende[0], &antwort, 1); // until the parent closes its end
            ::_exit(0);
        }
        ::close(bereit[1]);
        ::close(ende[0]);
        m_ende = ende[1];
        if (m_pid > 0 && ::read(bereit[0], &m_antwort, 1) != 1)
            m_antwort = '\0';
        ::close(bereit[0]);
    }
    ~Kind()
    {
        if (m_ende >= 0)
            ::close(m_ende);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    Kind(const Kind &) = delete;
    Kind &operator=(const Kind &) = delete;
    char antwort() const { return m_antwort; }

private:
    pid_t m_pid = -1;
    int m_ende = -1;
    char m_antwort = '\0';
};

/** The message of the platform error @p aufruf throws, empty when it throws none. */
template <class Aufruf> QString fehlerVon(Aufruf aufruf)
{
    try {
        aufruf();
    } catch (const platform::Fehler &f) {
        return f.text();
    }
    return QString();
}

/** Reads a file by the bytes of its name, which need not be valid UTF-8. */
QByteArray liesRoh(const QByteArray &pfad)
{
    const int fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray inhalt;
    char puffer[1024];
    ssize_t n;
    while ((n = ::read(fd, puffer, sizeof puffer)) > 0)
        inhalt.append(puffer, n);
    ::close(fd);
    return inhalt;
}

QByteArray lies(const QString &pfad)
{
    return liesRoh(QFile::encodeName(pfad));
}

/** Every name in @p ordner, hidden ones included. */
QStringList eintraege(const QString &ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

/**
 * Lets writes past @p grenze bytes fail with EFBIG, as on a full disk, for as
 * long as it lives. The signal the kernel sends with it is ignored.
 */
class Dateigrenze
{
public:
    explicit Dateigrenze(rlim_t grenze)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_vorher);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit neu = m_vorher;
        neu.rlim_cur = grenze;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &neu) == 0;
    }
    ~Dateigrenze()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_vorher);
        std::signal(SIGXFSZ, m_signal);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_vorher{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_ok = false;
};

/**
 * While it lives, this thread runs without the capabilities that let root
 * pass by file permissions; an ordinary user has none to drop.
 */
class OhneRechteUebergriff
{
public:
    OhneRechteUebergriff()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &m_kopf, m_vorher) != 0)
            return;
        __user_cap_data_struct ohne[2] = {m_vorher[0], m_vorher[1]};
        ohne[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_gesenkt = ::syscall(SYS_capset, &m_kopf, ohne) == 0;
    }
    ~OhneRechteUebergriff()
    {
        if (m_gesenkt)
            ::syscall(SYS_capset, &m_kopf, m_vorher);
    }

private:
    __user_cap_header_struct m_kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_vorher[2]{};
    bool m_gesenkt = false;
};

void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    QFile datei(pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    QCOMPARE(datei.write(inhalt), inhalt.size());
}

/** A user the tests are not: the owner of what "someone else" put in a folder. */
constexpr uid_t kFremder = 65534;

constexpr char kNurRoot[] = "Only root can give a file to another user or start a process as one.";

/** Gives @p pfad (a symlink itself, not its target) to @p besitzer; only root may. */
bool geben(const QString &pfad, uid_t besitzer)
{
    return ::lchown(QFile::encodeName(pfad).constData(), besitzer, gid_t(-1)) == 0;
}

/** The temporaries of Einstell.DAT in @p ordner. */
QStringList nebenNamen(const QString &ordner)
{
    QStringList namen;
    for (const QString &eintrag : eintraege(ordner))
        if (platform::Datei::istNebenName(QFile::encodeName(eintrag), "Einstell.DAT"))
            namen << eintrag;
    return namen;
}

} // namespace

class TstEinstellDatei : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void laden_data();
    void laden();
    void speichern_data();
    void speichern();
    void erzeugenBricht_data();
    void erzeugenBricht();
    void ohneSuchrecht_data();
    void ordnerOhneLeserecht();
    void ohneSuchrecht();
    void fundNachFehler_data();
    void fundNachFehler();
    void ordnerNameKeinUtf8();
    void verweis_data();
    void verweis();
    void nameVergeben_data();
    void nameVergeben();
    void resteEntfernen_data();
    void resteEntfernen();
    void signalWaehrendDesSpeicherns();
    void ohneArbeitsordner();
    void arbeitsordnerMitTrenner();
    void sperrOrt_data();
    void fremdeSperre_data() { sperrOrt_data(); }
    void fremdeSperre();
    void eigeneKopie_data() { sperrOrt_data(); }
    void eigeneKopie();

private:
    /** Sets the lock's place up as the row @p ort says. @return why it could not be, empty when it was */
    QByteArray sperrOrtEinrichten(const QString &ort);

    std::unique_ptr<QTemporaryDir> m_ordner;
    QString m_datei;
    /** Where the copies' lock may live: "laufzeit" the runtime folder, "temp" the temporary folder. */
    std::unique_ptr<QTemporaryDir> m_orte;
    QByteArray m_laufzeitVorher;
    QByteArray m_tempVorher;
};

void TstEinstellDatei::initTestCase()
{
    m_laufzeitVorher = qgetenv("XDG_RUNTIME_DIR");
    m_tempVorher = qgetenv("TMPDIR");
}

void TstEinstellDatei::init()
{
    m_ordner = std::make_unique<QTemporaryDir>();
    QVERIFY(m_ordner->isValid());
    m_orte = std::make_unique<QTemporaryDir>();
    QVERIFY(m_orte->isValid());
    QVERIFY(QDir(m_orte->path()).mkdir(QStringLiteral("laufzeit")));
    QVERIFY(QDir(m_orte->path()).mkdir(QStringLiteral("temp")));
    QCOMPARE(::chmod(QFile::encodeName(m_orte->filePath(QStringLiteral("laufzeit"))).constData(), 0700), 0);
    // The copies' lock lives in a runtime folder of the test's own.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_orte->filePath(QStringLiteral("laufzeit"))));
    EinstellPfad = QFile::encodeName(m_ordner->path()) + '/';
    EinstellDatei = QStringLiteral("Einstell.DAT");
    m_datei = m_ordner->filePath(QStringLiteral("Einstell.DAT"));
    Einstellungen = TEinstellDaten();
    StandardWerte();
}

void TstEinstellDatei::cleanup()
{
    const auto zurueck = [](const char *name, const QByteArray &wert) {
        if (wert.isNull())
            qunsetenv(name);
        else
            qputenv(name, wert);
    };
    zurueck("XDG_RUNTIME_DIR", m_laufzeitVorher);
    zurueck("TMPDIR", m_tempVorher);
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

    QTest::newRow("no file") << "fehlt" << QByteArray() << standard << ""
                             << "";
    QTest::newRow("a directory of that name") << "ordner" << QByteArray() << standard << ""
                                              << "";
    QTest::newRow("768 bytes") << "datei" << fremd << fremd << ""
                               << "";
    QTest::newRow("800 bytes: the tail is ignored")
        << "datei" << fremd + QByteArray(32, '\x77') << fremd << ""
        << "";
    QTest::newRow("10 bytes") << "datei" << fremd.left(10) << zehn << "" << platform::LeseFehlerText;
    QTest::newRow("empty file") << "datei" << QByteArray() << standard << "" << platform::LeseFehlerText;
    QTest::newRow("length byte 255") << "datei" << lang255 << lang255 << ""
                                     << "";
    QTest::newRow("held by another copy")
        << "gesperrt" << fremd << standard << "Die Einstellungs-Datei\rkonnte nicht geöffnet werden!"
        << "";
    QTest::newRow("a FIFO does not hang")
        << "fifo" << QByteArray() << standard << "" << platform::LeseFehlerText;
    QTest::newRow("a symlink loop cannot be opened")
        << "schleife" << QByteArray() << standard << "Die Einstellungs-Datei\rkonnte nicht geöffnet werden!"
        << "";
    QTest::newRow("the folder is a file: no file") << "ordner-ist-datei" << QByteArray() << standard << ""
                                                   << "";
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
    if (art == QLatin1String("schleife"))
        QVERIFY(QFile::link(m_datei, m_datei));
    if (art == QLatin1String("ordner-ist-datei")) {
        schreibe(m_datei, fremdesBild());
        EinstellPfad = QFile::encodeName(m_datei) + '/';
    }
    std::unique_ptr<Sperre> sperre;
    if (art == QLatin1String("gesperrt")) {
        sperre = std::make_unique<Sperre>(m_datei);
        QVERIFY(sperre->ok());
    }

    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenLaden), fehler);
    BYTES_VERGLEICHEN(alsBytes(Einstellungen), bild);
    if (box.isEmpty()) {
        QCOMPARE(aufzeichner.boxen.size(), 0);
    } else {
        QCOMPARE(aufzeichner.boxen.size(), 1);
        QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Fehler);
        QCOMPARE(aufzeichner.boxen[0].titel, QStringLiteral("Fehler"));
        QCOMPARE(aufzeichner.boxen[0].text, box);
    }
    if (art == QLatin1String("datei"))
        BYTES_VERGLEICHEN(lies(m_datei), inhalt); // reading changes nothing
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

    QTest::newRow("new file: exactly 768 bytes") << "fehlt" << QByteArray() << fremd << ""
                                                 << "";
    QTest::newRow("longer file keeps its tail") << "datei" << alt << fremd + alt.mid(768) << ""
                                                << "";
    QTest::newRow("short file is completed") << "datei" << QByteArray(10, '\x11') << fremd << ""
                                             << "";
    QTest::newRow("held by another copy")
        << "gesperrt" << alt << alt << " Fehler beim Speichern von: \r<DATEI>"
        << "";
    QTest::newRow("folder missing: cannot create") << "kein-ordner" << QByteArray() << QByteArray("<missing>")
                                                   << "Fehler beim Erzeugen einer neuen Einstellungs-Datei!"
                                                   << "";
    QTest::newRow("a directory of that name") << "ordner" << QByteArray() << QByteArray("<missing>")
                                              << "Fehler beim Erzeugen einer neuen Einstellungs-Datei!"
                                              << "";
    QTest::newRow("disk full") << "voll" << QByteArray() << QByteArray() << "" << platform::SchreibFehlerText;
    QTest::newRow("a dangling symlink is not replaced")
        << "verweis" << QByteArray() << QByteArray("<missing>")
        << "Fehler beim Erzeugen einer neuen Einstellungs-Datei!"
        << "";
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
    if (art == QLatin1String("verweis"))
        QVERIFY(QFile::link(m_ordner->filePath(QStringLiteral("nirgends")), m_datei));
    if (art == QLatin1String("kein-ordner")) {
        EinstellPfad = QFile::encodeName(m_ordner->path()) + "/fehlt/";
        m_datei = m_ordner->filePath(QStringLiteral("fehlt/Einstell.DAT"));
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
        QCOMPARE(aufzeichner.boxen[0].titel, platform::anwendungsTitel());
        QCOMPARE(aufzeichner.boxen[0].text, QString(box).replace(QLatin1String("<DATEI>"), m_datei));
    }
    if (art != QLatin1String("voll") && art != QLatin1String("ordner"))
        BYTES_VERGLEICHEN(lies(m_datei), nachher);
    if (art == QLatin1String("verweis"))
        QCOMPARE(QFileInfo(m_datei).symLinkTarget(), m_ordner->filePath(QStringLiteral("nirgends")));
    // Nothing else is left in the folder, whatever happened.
    const QStringList uebrig = eintraege(m_ordner->path());
    QVERIFY2(uebrig.isEmpty() || uebrig == QStringList{"Einstell.DAT"}, qPrintable(uebrig.join(' ')));
    // Whatever happened to the file, the record keeps what was taken over.
    BYTES_VERGLEICHEN(alsBytes(Einstellungen), fremdesBild());

    // What was saved loads back.
    if (fehler.isEmpty() && box.isEmpty()) {
        StandardWerte();
        EinstellungenLaden();
        BYTES_VERGLEICHEN(alsBytes(Einstellungen), fremdesBild());
    }
}

void TstEinstellDatei::erzeugenBricht_data()
{
    QTest::addColumn<int>("grenze"); // bytes the file may grow to before writing fails
    QTest::addColumn<bool>("getoetet");
    QTest::newRow("write fails at once") << 0 << false;
    QTest::newRow("write fails after 100 bytes") << 100 << false;
    QTest::newRow("killed before the first byte") << 0 << true;
    QTest::newRow("killed after 100 bytes") << 100 << true;
}

void TstEinstellDatei::erzeugenBricht()
{
    // A first save that breaks off must not leave a file that every later start reads short.
    QFETCH(int, grenze);
    QFETCH(bool, getoetet);
    ausBytes(Einstellungen, fremdesBild());
    Aufzeichner aufzeichner;
    if (getoetet) {
        // The process dies at the write that crosses the limit, as under SIGKILL: no cleanup runs.
        const pid_t kind = ::fork();
        QVERIFY(kind >= 0);
        if (kind == 0) {
            struct sigaction tod = {};
            tod.sa_handler = [](int) { ::kill(::getpid(), SIGKILL); };
            ::sigaction(SIGXFSZ, &tod, nullptr);
            const rlimit neu{rlim_t(grenze), RLIM_INFINITY};
            if (::setrlimit(RLIMIT_FSIZE, &neu) != 0)
                ::_exit(2);
            try {
                EinstellungenSpeichern();
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(4);
        }
        int status = 0;
        QCOMPARE(::waitpid(kind, &status, 0), kind);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString::number(status)));
    } else {
        Dateigrenze dateigrenze{rlim_t(grenze)};
        QVERIFY(dateigrenze.ok());
        QCOMPARE(fehlerVon(EinstellungenSpeichern), QString::fromLatin1(platform::SchreibFehlerText));
        QCOMPARE(eintraege(m_ordner->path()), QStringList()); // no temporary either
    }
    QVERIFY(!QFileInfo::exists(m_datei));
    QCOMPARE(aufzeichner.boxen.size(), 0);

    // The next start finds no file: defaults, silently.
    Einstellungen = TEinstellDaten();
    StandardWerte();
    QCOMPARE(fehlerVon(EinstellungenLaden), QString());
    BYTES_VERGLEICHEN(alsBytes(Einstellungen), standardBild());
    QCOMPARE(aufzeichner.boxen.size(), 0);

    // What a killed save left behind goes with the next save.
    QCOMPARE(nebenNamen(m_ordner->path()).size(), getoetet ? 1 : 0);
    ausBytes(Einstellungen, fremdesBild());
    QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    QCOMPARE(eintraege(m_ordner->path()), QStringList{QStringLiteral("Einstell.DAT")});
    BYTES_VERGLEICHEN(lies(m_datei), fremdesBild());
    QCOMPARE(aufzeichner.boxen.size(), 0);
}

void TstEinstellDatei::ohneSuchrecht_data()
{
    QTest::addColumn<bool>("obendrueber"); // mode 000 on the parent rather than the working folder
    QTest::newRow("working folder mode 000") << false;
    QTest::newRow("its parent mode 000") << true;
}

void TstEinstellDatei::ohneSuchrecht()
{
    // A file that cannot be looked for is not a missing file.
    QFETCH(bool, obendrueber);
    const QString ordner = m_ordner->filePath(QStringLiteral("oben/arbeit"));
    QVERIFY(QDir().mkpath(ordner));
    schreibe(ordner + QStringLiteral("/Einstell.DAT"), fremdesBild());
    EinstellPfad = QFile::encodeName(ordner) + '/';
    const QByteArray sperrOrdner =
        QFile::encodeName(obendrueber ? m_ordner->filePath(QStringLiteral("oben")) : ordner);
    QCOMPARE(::chmod(sperrOrdner.constData(), 0), 0);
    const auto aufheben = qScopeGuard([&] { ::chmod(sperrOrdner.constData(), 0700); });

    Aufzeichner aufzeichner;
    {
        OhneRechteUebergriff ohneRechte;
        struct stat info = {};
        if (::stat(QFile::encodeName(ordner + QStringLiteral("/Einstell.DAT")).constData(), &info) == 0)
            QSKIP("Running as root with capabilities that cannot be dropped: mode 000 denies nothing here.");
        EinstellungenLaden();
        ausBytes(Einstellungen, fremdesBild());
        EinstellungenSpeichern();
    }
    QCOMPARE(aufzeichner.boxen.size(), 2);
    QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Fehler);
    QCOMPARE(aufzeichner.boxen[0].text,
             QStringLiteral("Die Einstellungs-Datei\rkonnte nicht geöffnet werden!"));
    // The saver does not take it for missing either: the file there is named.
    QCOMPARE(aufzeichner.boxen[1].art, BoxArt::Hinweis);
    QCOMPARE(aufzeichner.boxen[1].text,
             QStringLiteral(" Fehler beim Speichern von: \r") + ordner + QStringLiteral("/Einstell.DAT"));
}

void TstEinstellDatei::ordnerOhneLeserecht()
{
    // Writing and searching are all that a new file needs: the folder's
    // listing may stay closed.
    const QString ordner = m_ordner->filePath(QStringLiteral("nurschreiben"));
    QVERIFY(QDir().mkpath(ordner));
    EinstellPfad = QFile::encodeName(ordner) + '/';
    const QByteArray name = QFile::encodeName(ordner);
    QCOMPARE(::chmod(name.constData(), 0300), 0);
    const auto aufheben = qScopeGuard([&] { ::chmod(name.constData(), 0700); });

    Aufzeichner aufzeichner;
    ausBytes(Einstellungen, fremdesBild());
    {
        OhneRechteUebergriff ohneRechte;
        const int probe = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (probe >= 0 && ::close(probe) == 0)
            QSKIP("Running as root with capabilities that cannot be dropped: mode 0300 denies nothing here.");
        QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    }
    QCOMPARE(aufzeichner.boxen.size(), 0);
    ::chmod(name.constData(), 0700);
    QCOMPARE(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Einstell.DAT")});
    BYTES_VERGLEICHEN(lies(ordner + QStringLiteral("/Einstell.DAT")), fremdesBild());
}

void TstEinstellDatei::fundNachFehler_data()
{
    QTest::addColumn<int>("fehler");
    QTest::addColumn<int>("fund");
    using platform::Datei;
    QTest::newRow("ENOENT: nothing there") << ENOENT << int(Datei::Fund::Nichts);
    QTest::newRow("ENOTDIR: nothing there") << ENOTDIR << int(Datei::Fund::Nichts);
    QTest::newRow("EACCES: cannot tell") << EACCES << int(Datei::Fund::Unklar);
    QTest::newRow("ELOOP: cannot tell") << ELOOP << int(Datei::Fund::Unklar);
    QTest::newRow("ENAMETOOLONG: cannot tell") << ENAMETOOLONG << int(Datei::Fund::Unklar);
    QTest::newRow("EIO: cannot tell") << EIO << int(Datei::Fund::Unklar);
    QTest::newRow("ENOMEM: cannot tell") << ENOMEM << int(Datei::Fund::Unklar);
}

void TstEinstellDatei::fundNachFehler()
{
    // Runs as root too, where a folder of mode 000 cannot be made to deny.
    QFETCH(int, fehler);
    QFETCH(int, fund);
    QCOMPARE(int(platform::Datei::fundBeiFehler(fehler)), fund);
}

void TstEinstellDatei::ordnerNameKeinUtf8()
{
    // Folder names are bytes: "Pr\374fung" has the Latin-1 ü (0xFC), which is no UTF-8.
    const QByteArray ordner = QFile::encodeName(m_ordner->path()) + "/Pr\374fung";
    QCOMPARE(::mkdir(ordner.constData(), 0700), 0);
    // QTemporaryDir removes by text, which cannot name this folder.
    const auto wegraeumen = qScopeGuard([&] {
        ::unlink((ordner + "/Einstell.DAT").constData());
        ::rmdir(ordner.constData());
    });
    const QString vorher = QDir::currentPath();
    QCOMPARE(::chdir(ordner.constData()), 0);
    EinstellPfad.clear();
    einstellPfadSetzen();
    QVERIFY(QDir::setCurrent(vorher));

    Aufzeichner aufzeichner;
    ausBytes(Einstellungen, fremdesBild());
    QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    QCOMPARE(aufzeichner.boxen.size(), 0);
    BYTES_VERGLEICHEN(liesRoh(ordner + "/Einstell.DAT"), fremdesBild());

    StandardWerte();
    QCOMPARE(fehlerVon(EinstellungenLaden), QString());
    BYTES_VERGLEICHEN(alsBytes(Einstellungen), fremdesBild());
    QCOMPARE(aufzeichner.boxen.size(), 0);

    // In a message the name is decoded for showing only.
    Sperre sperre(ordner + "/Einstell.DAT");
    QVERIFY(sperre.ok());
    EinstellungenSpeichern();
    QCOMPARE(aufzeichner.boxen.size(), 1);
    QCOMPARE(aufzeichner.boxen[0].text,
             QStringLiteral(" Fehler beim Speichern von: \r") + QFile::decodeName(ordner + "/Einstell.DAT"));
}

void TstEinstellDatei::verweis_data()
{
    // Who owns the symlink Einstell.DAT and its folder, a shared one that
    // others may write and that is not sticky: "ich" the user, "fremd" and
    // "dritter" two others.
    QTest::addColumn<QString>("verweisVon");
    QTest::addColumn<QString>("ordnerVon");
    QTest::addColumn<bool>("gefolgt");
    QTest::newRow("my own link to my file") << "ich"
                                            << "ich" << true;
    QTest::newRow("another user's link in my folder") << "fremd"
                                                      << "ich" << false;
    QTest::newRow("another user's link in a third one's folder") << "fremd"
                                                                 << "dritter" << false;
    QTest::newRow("the folder owner's link") << "fremd"
                                             << "fremd" << true;
    QTest::newRow("my link in another user's folder") << "ich"
                                                      << "fremd" << true;
}

void TstEinstellDatei::verweis()
{
    // Someone who may write the folder puts Einstell.DAT there as a link to a
    // file of the user's (a ~/.bashrc): it must be neither read as the
    // settings nor overwritten, unless the link is the user's own or the
    // folder owner's.
    QFETCH(QString, verweisVon);
    QFETCH(QString, ordnerVon);
    QFETCH(bool, gefolgt);
    const auto uid = [](const QString &wer) {
        return wer == QLatin1String("ich")     ? ::geteuid()
               : wer == QLatin1String("fremd") ? kFremder
                                               : kFremder - 1;
    };

    const QString ordner = m_ordner->filePath(QStringLiteral("geteilt"));
    QVERIFY(QDir().mkdir(ordner));
    QCOMPARE(::chmod(QFile::encodeName(ordner).constData(), 0777), 0);
    const QString ziel = m_ordner->filePath(QStringLiteral("bashrc"));
    const QByteArray zielVorher = fremdesBild() + QByteArray("# the user's own lines\n");
    schreibe(ziel, zielVorher);
    const QString datei = ordner + QStringLiteral("/Einstell.DAT");
    QVERIFY(QFile::link(ziel, datei));
    if ((ordnerVon != QLatin1String("ich") && !geben(ordner, uid(ordnerVon))) ||
        (verweisVon != QLatin1String("ich") && !geben(datei, uid(verweisVon))))
        QSKIP("Only root can give a file to another user.");
    EinstellPfad = QFile::encodeName(ordner) + '/';

    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenLaden), QString());
    if (gefolgt) {
        QCOMPARE(aufzeichner.boxen.size(), 0);
        BYTES_VERGLEICHEN(alsBytes(Einstellungen), fremdesBild());
    } else {
        QCOMPARE(aufzeichner.boxen.size(), 1);
        QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Fehler);
        QCOMPARE(aufzeichner.boxen[0].text,
                 QStringLiteral("Die Einstellungs-Datei\rkonnte nicht geöffnet werden!"));
        BYTES_VERGLEICHEN(alsBytes(Einstellungen), standardBild());
    }

    aufzeichner.boxen.clear();
    StandardWerte();
    const QByteArray gespeichert = alsBytes(Einstellungen);
    QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    if (gefolgt) {
        QCOMPARE(aufzeichner.boxen.size(), 0);
        BYTES_VERGLEICHEN(lies(ziel), gespeichert + zielVorher.mid(768));
    } else {
        QCOMPARE(aufzeichner.boxen.size(), 1);
        QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Hinweis);
        QCOMPARE(aufzeichner.boxen[0].text, QStringLiteral(" Fehler beim Speichern von: \r") + datei);
        BYTES_VERGLEICHEN(lies(ziel), zielVorher);
    }
    // The link stays as it was, and nothing else is left beside it.
    QCOMPARE(QFileInfo(datei).symLinkTarget(), ziel);
    QCOMPARE(eintraege(ordner), QStringList{QStringLiteral("Einstell.DAT")});
}

void TstEinstellDatei::nameVergeben_data()
{
    // What takes the name while the new file is written: "datei" another
    // copy's new file (800 bytes), "nirgends" a link to nowhere, "fremd"
    // another user's link to a file of the user's, "weg" nothing, but the
    // temporary is taken away once (another copy removing it as a leftover
    // once it was unlocked).
    QTest::addColumn<QString>("was");
    QTest::addColumn<QString>("box");
    QTest::newRow("another copy was quicker: written in place") << "datei"
                                                                << "";
    QTest::newRow("a link to nowhere took it") << "nirgends"
                                               << "Fehler beim Erzeugen einer neuen Einstellungs-Datei!";
    QTest::newRow("another user's link took it") << "fremd"
                                                 << " Fehler beim Speichern von: \r<DATEI>";
    QTest::newRow("the temporary was taken away: written again") << "weg"
                                                                 << "";
}

void TstEinstellDatei::nameVergeben()
{
    QFETCH(QString, was);
    QFETCH(QString, box);
    const QByteArray alt(800, '\x11');
    const QString opfer = m_ordner->filePath(QStringLiteral("opfer"));
    const QString nirgends = m_ordner->filePath(QStringLiteral("nirgends"));
    schreibe(opfer, alt);
    if (was == QLatin1String("fremd")) {
        // Can another user's link be made here?
        QVERIFY(QFile::link(opfer, m_ordner->filePath(QStringLiteral("probe"))));
        const bool geht = geben(m_ordner->filePath(QStringLiteral("probe")), kFremder);
        QVERIFY(QFile::remove(m_ordner->filePath(QStringLiteral("probe"))));
        if (!geht)
            QSKIP("Only root can give a file to another user.");
    }

    int aufrufe = 0;
    platform::Datei::vorDemBenennen = [&](const QByteArray &pfad) {
        ++aufrufe;
        QCOMPARE(pfad, QFile::encodeName(m_datei));
        QCOMPARE(nebenNamen(m_ordner->path()).size(), 1); // the new file, written
        if (was == QLatin1String("datei"))
            schreibe(m_datei, alt);
        if (was == QLatin1String("nirgends"))
            QVERIFY(QFile::link(nirgends, m_datei));
        if (was == QLatin1String("fremd")) {
            QVERIFY(QFile::link(opfer, m_datei));
            QVERIFY(geben(m_datei, kFremder));
        }
        if (was == QLatin1String("weg") && aufrufe == 1)
            QVERIFY(QFile::remove(m_ordner->filePath(nebenNamen(m_ordner->path()).value(0))));
    };
    const auto zuruecksetzen = qScopeGuard([] { platform::Datei::vorDemBenennen = nullptr; });

    ausBytes(Einstellungen, fremdesBild());
    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    QCOMPARE(aufrufe, was == QLatin1String("weg") ? 2 : 1);
    if (box.isEmpty()) {
        QCOMPARE(aufzeichner.boxen.size(), 0);
    } else {
        QCOMPARE(aufzeichner.boxen.size(), 1);
        QCOMPARE(aufzeichner.boxen[0].art, BoxArt::Hinweis);
        QCOMPARE(aufzeichner.boxen[0].text, QString(box).replace(QLatin1String("<DATEI>"), m_datei));
    }
    if (was == QLatin1String("datei"))
        BYTES_VERGLEICHEN(lies(m_datei), fremdesBild() + alt.mid(768));
    if (was == QLatin1String("weg"))
        BYTES_VERGLEICHEN(lies(m_datei), fremdesBild());
    if (was == QLatin1String("nirgends"))
        QCOMPARE(QFileInfo(m_datei).symLinkTarget(), nirgends);
    QVERIFY(!QFileInfo::exists(nirgends));
    // A file of the user's that another user's link leads to stays as it was.
    BYTES_VERGLEICHEN(lies(opfer), alt);
    QCOMPARE(nebenNamen(m_ordner->path()), QStringList());
}

void TstEinstellDatei::resteEntfernen_data()
{
    // What lies beside the settings file when it is saved: "datei" a file of
    // the user's, "zweitname" a second name of the settings file itself (a
    // save killed between its two names), "gesperrt" a file another copy is
    // writing (locked), "verweis" a symlink to a file of the user's, "fremd"
    // another user's file, "ordner" a directory, "fifo" a FIFO.
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dateiDa"); // the settings file exists already
    QTest::addColumn<bool>("entfernt");
    const QString eigen = QStringLiteral(".Einstell.DAT-a1b2c3");
    QTest::newRow("a leftover of ours, before a new file") << "datei" << eigen << false << true;
    QTest::newRow("a leftover of ours, before saving in place") << "datei" << eigen << true << true;
    QTest::newRow("a second name of the settings file") << "zweitname" << eigen << true << true;
    QTest::newRow("another copy is writing it") << "gesperrt" << eigen << false << false;
    QTest::newRow("a symlink is no leftover") << "verweis" << eigen << false << false;
    QTest::newRow("another user's file") << "fremd" << eigen << false << false;
    QTest::newRow("a directory") << "ordner" << eigen << false << false;
    QTest::newRow("a FIFO") << "fifo" << eigen << false << false;
    QTest::newRow("five letters") << "datei"
                                  << ".Einstell.DAT-a1b2c" << false << false;
    QTest::newRow("seven letters") << "datei"
                                   << ".Einstell.DAT-a1b2c3d" << false << false;
    QTest::newRow("capitals") << "datei"
                              << ".Einstell.DAT-A1B2C3" << false << false;
    QTest::newRow("not hidden") << "datei"
                                << "Einstell.DAT-a1b2c3" << false << false;
    QTest::newRow("another file's") << "datei"
                                    << ".Einstell.DAX-a1b2c3" << false << false;
}

void TstEinstellDatei::resteEntfernen()
{
    QFETCH(QString, art);
    QFETCH(QString, name);
    QFETCH(bool, dateiDa);
    QFETCH(bool, entfernt);
    const QString rest = m_ordner->filePath(name);
    const QString ziel = m_ordner->filePath(QStringLiteral("ziel"));
    const QByteArray inhalt("half a record");
    schreibe(ziel, inhalt);
    if (dateiDa)
        schreibe(m_datei, QByteArray(768, '\x11'));
    if (art == QLatin1String("datei") || art == QLatin1String("gesperrt") || art == QLatin1String("fremd"))
        schreibe(rest, inhalt);
    if (art == QLatin1String("zweitname"))
        QCOMPARE(::link(QFile::encodeName(m_datei).constData(), QFile::encodeName(rest).constData()), 0);
    if (art == QLatin1String("verweis"))
        QVERIFY(QFile::link(ziel, rest));
    if (art == QLatin1String("ordner"))
        QVERIFY(QDir().mkdir(rest));
    if (art == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(rest).constData(), 0600), 0);
    if (art == QLatin1String("fremd") && !geben(rest, kFremder))
        QSKIP("Only root can give a file to another user.");
    std::unique_ptr<Sperre> sperre;
    if (art == QLatin1String("gesperrt")) {
        sperre = std::make_unique<Sperre>(rest);
        QVERIFY(sperre->ok());
    }

    ausBytes(Einstellungen, fremdesBild());
    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    QCOMPARE(aufzeichner.boxen.size(), 0);
    BYTES_VERGLEICHEN(lies(m_datei), fremdesBild());
    QCOMPARE(QFileInfo(rest).exists() || QFileInfo(rest).isSymLink(), !entfernt);
    BYTES_VERGLEICHEN(lies(ziel), inhalt);
    if (art == QLatin1String("verweis"))
        QVERIFY(QFileInfo(rest).isSymLink());
    // Only what was there before: the save's own temporary is gone too.
    QStringList erwartet{QStringLiteral("Einstell.DAT"), QStringLiteral("ziel")};
    if (!entfernt)
        erwartet << name;
    erwartet.sort();
    QCOMPARE(eintraege(m_ordner->path()), erwartet);
}

void TstEinstellDatei::signalWaehrendDesSpeicherns()
{
    // SIGTERM while the new file is written, just before it takes its name:
    // the save runs to its end, and the request to end the program is acted
    // on afterwards, from the event loop. Without the handling the process
    // would end there and leave the temporary behind.
    QList<int> beendet;
    const platform::EndeSignale endeSignale([&](int signal) { beendet << signal; });
    int gesendet = -1;
    platform::Datei::vorDemBenennen = [&](const QByteArray &) { gesendet = ::raise(SIGTERM); };
    const auto zuruecksetzen = qScopeGuard([] { platform::Datei::vorDemBenennen = nullptr; });

    ausBytes(Einstellungen, fremdesBild());
    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    QCOMPARE(gesendet, 0);
    QCOMPARE(aufzeichner.boxen.size(), 0);
    QCOMPARE(beendet, QList<int>());
    BYTES_VERGLEICHEN(lies(m_datei), fremdesBild());
    QCOMPARE(eintraege(m_ordner->path()), QStringList{QStringLiteral("Einstell.DAT")});
    QTRY_COMPARE(beendet, QList<int>{SIGTERM});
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
    BYTES_VERGLEICHEN(alsBytes(Einstellungen), standardBild());
    EinstellungenSpeichern();
    QVERIFY(QDir::setCurrent(vorher));
    QCOMPARE(aufzeichner.boxen.size(), 2);
    QCOMPARE(aufzeichner.boxen[0].text,
             QStringLiteral("Die Einstellungs-Datei\rkonnte nicht geöffnet werden!"));
    QCOMPARE(aufzeichner.boxen[1].text, QStringLiteral(" Fehler beim Speichern von: \rEinstell.DAT"));
}

void TstEinstellDatei::arbeitsordnerMitTrenner()
{
    const QString vorher = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    einstellPfadSetzen();
    QCOMPARE(EinstellPfad, QByteArray("/"));
    QVERIFY(QDir::setCurrent(m_ordner->path()));
    EinstellPfad.clear();
    EinstellungenLaden(); // sets the folder when it is still empty
    QCOMPARE(EinstellPfad, QFile::encodeName(m_ordner->path()) + '/');
    QVERIFY(QDir::setCurrent(vorher));
}

void TstEinstellDatei::sperrOrt_data()
{
    // Where the lock of the user's copies can live: the runtime folder, or
    // without one the temporary folder; a lock folder of another user's is
    // not used ("-fremd": another user made it first). "sperrOrdner" is
    // where the lock is found then, relative to m_orte, empty for none.
    QTest::addColumn<QString>("ort");
    QTest::addColumn<QString>("sperrOrdner");
    QTest::addColumn<bool>("abgehalten"); // a second copy is kept out
    const QString temp = QStringLiteral("temp/stoppfink-") + QString::number(::geteuid());
    QTest::newRow("the runtime folder") << "laufzeit"
                                        << "laufzeit/stoppfink" << true;
    QTest::newRow("no runtime folder: the temporary one") << "temp" << temp << true;
    QTest::newRow("the runtime folder's taken: the temporary one") << "laufzeit-fremd" << temp << true;
    QTest::newRow("the temporary one taken too: the file is used unlocked") << "temp-fremd"
                                                                            << "" << false;
}

QByteArray TstEinstellDatei::sperrOrtEinrichten(const QString &ort)
{
    const QString laufzeit = m_orte->filePath(QStringLiteral("laufzeit"));
    const QString temp = m_orte->filePath(QStringLiteral("temp"));
    qputenv("TMPDIR", QFile::encodeName(temp));
    if (ort.startsWith(QLatin1String("temp")))
        qunsetenv("XDG_RUNTIME_DIR");
    QString vergeben;
    // A runtime folder others may write: someone made its lock folder first.
    if (ort == QLatin1String("laufzeit-fremd")) {
        if (::chmod(QFile::encodeName(laufzeit).constData(), 0777) != 0)
            return "chmod of the runtime folder failed";
        vergeben = laufzeit + QStringLiteral("/stoppfink");
    }
    if (ort == QLatin1String("temp-fremd"))
        vergeben = temp + QStringLiteral("/stoppfink-") + QString::number(::geteuid());
    if (vergeben.isEmpty())
        return QByteArray();
    if (!QDir().mkdir(vergeben) || ::chmod(QFile::encodeName(vergeben).constData(), 0777) != 0)
        return "the other user's lock folder could not be made";
    return geben(vergeben, kFremder) ? QByteArray() : QByteArray(kNurRoot);
}

void TstEinstellDatei::fremdeSperre()
{
    // Another user who may read the settings file (it is made 0644) holds
    // every lock on it he can get: the user's clock loads and saves its own
    // settings all the same.
    QFETCH(QString, ort);
    QFETCH(QString, sperrOrdner);
    if (::geteuid() != 0)
        QSKIP(kNurRoot);
    const QByteArray grund = sperrOrtEinrichten(ort);
    if (grund == kNurRoot)
        QSKIP(kNurRoot);
    QVERIFY2(grund.isEmpty(), grund.constData());
    QCOMPARE(::chmod(QFile::encodeName(m_ordner->path()).constData(), 0755), 0);
    schreibe(m_datei, fremdesBild());
    const QByteArray datei = QFile::encodeName(m_datei);
    QCOMPARE(::chmod(datei.constData(), 0644), 0);

    const Kind fremder([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kFremder) != 0 || ::setuid(kFremder) != 0)
            return 'u';
        if (::open(datei.constData(), O_RDWR | O_CLOEXEC) >= 0)
            return 'w'; // writing it was never his to do
        const int fd = ::open(datei.constData(), O_RDONLY | O_CLOEXEC);
        struct flock lesen = {};
        lesen.l_type = F_RDLCK;
        lesen.l_whence = SEEK_SET;
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fcntl(fd, F_OFD_SETLK, &lesen) != 0)
            return 'n';
        // And a process's own lock beside the file description's: both reading.
        const int zweit = ::open(datei.constData(), O_RDONLY | O_CLOEXEC);
        return zweit >= 0 && ::fcntl(zweit, F_SETLK, &lesen) == 0 ? 'j' : 'n';
    });
    QCOMPARE(fremder.antwort(), 'j');

    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenLaden), QString());
    QCOMPARE(aufzeichner.boxen.size(), 0);
    BYTES_VERGLEICHEN(alsBytes(Einstellungen), fremdesBild());
    StandardWerte();
    const QByteArray gespeichert = alsBytes(Einstellungen);
    QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    QCOMPARE(aufzeichner.boxen.size(), 0);
    BYTES_VERGLEICHEN(lies(m_datei), gespeichert);
    QCOMPARE(eintraege(m_ordner->path()), QStringList{QStringLiteral("Einstell.DAT")});

    // The lock the copies share is out of everyone else's reach.
    if (!sperrOrdner.isEmpty()) {
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(m_orte->filePath(sperrOrdner)).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(
            ::stat(QFile::encodeName(m_orte->filePath(sperrOrdner + QStringLiteral("/sperren"))).constData(),
                   &info),
            0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
    }
}

void TstEinstellDatei::eigeneKopie()
{
    // A second copy of the user's, another process, is saving into the file:
    // it is neither read nor written meanwhile, as long as there is a folder
    // of the user's alone to keep the lock in.
    QFETCH(QString, ort);
    QFETCH(bool, abgehalten);
    const QByteArray grund = sperrOrtEinrichten(ort);
    if (grund == kNurRoot)
        QSKIP(kNurRoot);
    QVERIFY2(grund.isEmpty(), grund.constData());
    const QByteArray alt(800, '\x11');
    schreibe(m_datei, alt);
    const QByteArray datei = QFile::encodeName(m_datei);
    const Kind kopie([&] {
        // Held until the parent lets go, as a save under way holds it.
        static std::optional<platform::Datei> offen;
        offen.emplace(datei, platform::Datei::Art::Schreiben);
        return offen->offen() ? 'j' : 'n';
    });
    QCOMPARE(kopie.antwort(), 'j');

    Aufzeichner aufzeichner;
    QCOMPARE(fehlerVon(EinstellungenLaden), QString());
    ausBytes(Einstellungen, fremdesBild());
    QCOMPARE(fehlerVon(EinstellungenSpeichern), QString());
    if (abgehalten) {
        QCOMPARE(aufzeichner.boxen.size(), 2);
        QCOMPARE(aufzeichner.boxen[0].text,
                 QStringLiteral("Die Einstellungs-Datei\rkonnte nicht geöffnet werden!"));
        QCOMPARE(aufzeichner.boxen[1].text, QStringLiteral(" Fehler beim Speichern von: \r") + m_datei);
        BYTES_VERGLEICHEN(lies(m_datei), alt);
    } else {
        QCOMPARE(aufzeichner.boxen.size(), 0);
        BYTES_VERGLEICHEN(lies(m_datei), fremdesBild() + alt.mid(768));
    }
}

QTEST_MAIN(TstEinstellDatei)
#include "tst_einstelldatei.moc"
