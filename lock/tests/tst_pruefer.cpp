// SPDX-License-Identifier: GPL-3.0-or-later
//
// stoppfink-pruefen, the setgid helper that checks a typed password for a
// user who may not read the setting, run as a process: a copy built for a
// setting of the tests' own (STOPPFINK_PROBE_DATEI). As root the tests also
// give it a group of its own and run it, and the dialog, as another user.

#include "lock/passwort.h"
#include "lock/passwortdatei.h"
#include "platform/testhilfe/aufzeichner.h"
#include "platform/tests/fifowaechter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned long kBillig = 1;
constexpr uid_t kNiemand = 65534; // nobody, nogroup

const QString kDatei = QStringLiteral(STOPPFINK_PROBE_DATEI);
const QString kPruefer = QStringLiteral(STOPPFINK_PROBE_PRUEFER);

struct Lauf
{
    int code = -1;
    QByteArray ausgabe; ///< standard output and error together
};

/** Runs @p programm with @p eingabe on its standard input; as @p nutzer (and group) when not -1. */
Lauf laufen(const QString &programm, const QByteArray &eingabe, const QStringList &argumente = {},
            const QProcessEnvironment &umgebung = QProcessEnvironment(),
            uid_t nutzer = static_cast<uid_t>(-1))
{
    QProcess prozess;
    prozess.setProcessChannelMode(QProcess::MergedChannels);
    if (!umgebung.isEmpty())
        prozess.setProcessEnvironment(umgebung);
    if (nutzer != static_cast<uid_t>(-1)) {
        prozess.setChildProcessModifier([nutzer] {
            // Only async-signal-safe calls: the groups, then the user, for good.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nutzer, nutzer, nutzer) != 0 ||
                ::setresuid(nutzer, nutzer, nutzer) != 0)
                ::_exit(120);
        });
    }
    prozess.start(programm, argumente);
    if (!prozess.waitForStarted())
        return {};
    prozess.write(eingabe);
    prozess.closeWriteChannel();
    if (!prozess.waitForFinished(60000))
        return {};
    Lauf lauf;
    lauf.ausgabe = prozess.readAll();
    lauf.code = prozess.exitStatus() == QProcess::NormalExit ? prozess.exitCode() : -2;
    return lauf;
}

/** A group id no account and no group has, for a group of the tests' own. */
gid_t freieGruppe()
{
    for (gid_t gid = 64000; gid > 60000; --gid)
        if (!::getgrgid(gid))
            return gid;
    return 0;
}

bool besitzer(const QString &pfad, gid_t gid, mode_t modus)
{
    const QByteArray name = QFile::encodeName(pfad);
    return ::chown(name.constData(), 0, gid) == 0 && ::chmod(name.constData(), modus) == 0;
}

} // namespace

class TstPruefer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void antwort_data();
    void antwort();
    void gruppeAlsNutzer();
    void dialogAlsNutzer();
    void dialogImKind();
    void befehlGibtDieGruppe();

private:
    /** A folder the other user may enter, holding copies of the helper. */
    std::unique_ptr<QTemporaryDir> m_ordner;
};

void TstPruefer::init()
{
    // The child's setting is its parent's, as the parent made it.
    const QByteArray funktion = QTest::currentTestFunction();
    if (funktion == "dialogImKind")
        return;
    if (::geteuid() != 0 &&
        (funktion == "gruppeAlsNutzer" || funktion == "dialogAlsNutzer" || funktion == "befehlGibtDieGruppe"))
        QSKIP("needs root: a group of its own, and another user");
    QVERIFY(QDir().mkpath(QFileInfo(kDatei).path()));
    QFile::remove(kDatei);
    QCOMPARE(passwortSetzen(QStringLiteral("kreide"), kDatei, kBillig), QString());
}

void TstPruefer::cleanup()
{
    if (QByteArray(QTest::currentTestFunction()) == "dialogImKind")
        return;
    QDir(kDatei).removeRecursively();
    QFile::remove(kDatei);
    m_ordner.reset();
}

void TstPruefer::antwort_data()
{
    // "art": how the setting is made: "kreide" its hash, "511" the hash of
    // 511 "a", "-" none, "inhalt:..." a file with that content, "fifo",
    // "ordner" a folder.
    QTest::addColumn<QString>("art");
    QTest::addColumn<QByteArray>("eingabe");
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<int>("code");
    const QStringList keine;
    QTest::newRow("right") << "kreide" << QByteArray("kreide") << keine << pruefer::kRichtig;
    QTest::newRow("wrong") << "kreide" << QByteArray("kreidx") << keine << pruefer::kFalsch;
    QTest::newRow("right with a newline is wrong: the bytes as sent")
        << "kreide" << QByteArray("kreide\n") << keine << pruefer::kFalsch;
    QTest::newRow("empty") << "kreide" << QByteArray() << keine << pruefer::kFalsch;
    QTest::newRow("with a NUL") << "kreide" << QByteArray("kreide\0", 7) << keine << pruefer::kFalsch;
    QByteArray muell;
    for (int i = 0; i < 300; ++i)
        muell.append(static_cast<char>((i * 73 + 11) % 256));
    QTest::newRow("garbage bytes") << "kreide" << muell << keine << pruefer::kFalsch;
    QTest::newRow("the longest password") << "511" << QByteArray(511, 'a') << keine << pruefer::kRichtig;
    QTest::newRow("one byte more") << "511" << QByteArray(512, 'a') << keine << pruefer::kFalsch;
    QTest::newRow("64 MiB, of which it reads 512 bytes")
        << "511" << QByteArray(64 << 20, 'a') << keine << pruefer::kFalsch;
    QTest::newRow("no setting") << "-" << QByteArray("kreide") << keine << pruefer::kNichtEingerichtet;
    QTest::newRow("only comments") << "inhalt:# nichts\n"
                                   << QByteArray("kreide") << keine << pruefer::kNichtEingerichtet;
    QTest::newRow("clear text is no hash") << "inhalt:kreide\n"
                                           << QByteArray("kreide") << keine << pruefer::kNichtVerstanden;
    QTest::newRow("a FIFO") << "fifo" << QByteArray("kreide") << keine << pruefer::kKeineDatei;
    QTest::newRow("a folder") << "ordner" << QByteArray("kreide") << keine << pruefer::kKeineDatei;
    // It reads the build's setting alone: a file named by the caller is refused.
    QTest::newRow("an argument") << "kreide" << QByteArray("kreide")
                                 << QStringList{QStringLiteral("/etc/shadow")} << pruefer::kAufruf;
}

void TstPruefer::antwort()
{
    QFETCH(QString, art);
    QFETCH(QByteArray, eingabe);
    QFETCH(QStringList, argumente);
    QFETCH(int, code);
    const QByteArray name = QFile::encodeName(kDatei);
    std::unique_ptr<FifoWaechter> waechter;
    if (art == QLatin1String("511")) {
        QCOMPARE(passwortSetzen(QString(511, QLatin1Char('a')), kDatei, kBillig), QString());
    } else if (art != QLatin1String("kreide")) {
        QVERIFY(QFile::remove(kDatei));
        if (art.startsWith(QLatin1String("inhalt:"))) {
            QFile datei(kDatei);
            QVERIFY(datei.open(QIODevice::WriteOnly));
            datei.write(art.mid(7).toUtf8());
        } else if (art == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            waechter = std::make_unique<FifoWaechter>(name);
        } else if (art == QLatin1String("ordner")) {
            QVERIFY(QDir().mkdir(kDatei));
        }
    }
    // The caller's environment does not lead it elsewhere.
    QProcessEnvironment umgebung;
    umgebung.insert(QStringLiteral("STOPPFINK_PASSWORT_DATEI"), QStringLiteral("/dev/null"));
    umgebung.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral("/nirgends"));
    const Lauf lauf = laufen(kPruefer, eingabe, argumente, umgebung);
    QCOMPARE(lauf.code, code);
    // It answers by its status alone: nothing on its output, the hash least of all.
    QCOMPARE(lauf.ausgabe, QByteArray());
    if (waechter)
        QVERIFY(!waechter->geoeffnet());
}

void TstPruefer::gruppeAlsNutzer()
{
    const gid_t gid = freieGruppe();
    QVERIFY(gid != 0);
    m_ordner = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::setPermissions(m_ordner->path(), QFile::permissions(m_ordner->path()) |
                                                        QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString mitGruppe = m_ordner->filePath(QStringLiteral("mit-gruppe"));
    const QString ohne = m_ordner->filePath(QStringLiteral("ohne"));
    QVERIFY(QFile::copy(kPruefer, mitGruppe) && QFile::copy(kPruefer, ohne));
    QVERIFY(besitzer(mitGruppe, gid, 02755) && besitzer(ohne, gid, 0755));
    QVERIFY(besitzer(kDatei, gid, 0640));

    // The other user may not read the setting: a copy of the hash is not to be had.
    QCOMPARE(laufen(QStringLiteral("/bin/cat"), {}, {kDatei}, {}, kNiemand).code, 1);
    // The helper may, through its group, and answers.
    QCOMPARE(laufen(mitGruppe, "kreide", {}, {}, kNiemand).code, pruefer::kRichtig);
    QCOMPARE(laufen(mitGruppe, "kreidx", {}, {}, kNiemand).code, pruefer::kFalsch);
    // Without its setgid bit it is the user alone, who may not.
    QCOMPARE(laufen(ohne, "kreide", {}, {}, kNiemand).code, pruefer::kNichtLesbar);
}

void TstPruefer::dialogAlsNutzer()
{
    // The program run by another user, who may not read the setting: the
    // dialog asks the helper, and behaves as with a setting it could read.
    const gid_t gid = freieGruppe();
    QVERIFY(gid != 0);
    m_ordner = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::setPermissions(m_ordner->path(), QFile::permissions(m_ordner->path()) |
                                                        QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString mitGruppe = m_ordner->filePath(QStringLiteral("mit-gruppe"));
    const QString ohne = m_ordner->filePath(QStringLiteral("ohne"));
    QVERIFY(QFile::copy(kPruefer, mitGruppe) && QFile::copy(kPruefer, ohne));
    QVERIFY(besitzer(mitGruppe, gid, 02755) && besitzer(ohne, gid, 0755));
    QVERIFY(besitzer(kDatei, gid, 0640));

    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    umgebung.insert(QStringLiteral("HOME"), m_ordner->path());
    umgebung.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    umgebung.insert(QStringLiteral("STOPPFINK_PROBE_MIT_GRUPPE"), mitGruppe);
    umgebung.insert(QStringLiteral("STOPPFINK_PROBE_OHNE"), ohne);
    const Lauf kind = laufen(QCoreApplication::applicationFilePath(), {}, {QStringLiteral("dialogImKind")},
                             umgebung, kNiemand);
    QVERIFY2(kind.code == 0 && kind.ausgabe.contains("PASS   : TstPruefer::dialogImKind()"),
             kind.ausgabe.constData());
}

void TstPruefer::dialogImKind()
{
    const QString mitGruppe = qEnvironmentVariable("STOPPFINK_PROBE_MIT_GRUPPE");
    const QString ohne = qEnvironmentVariable("STOPPFINK_PROBE_OHNE");
    if (mitGruppe.isEmpty() || ::geteuid() == 0)
        QSKIP("run by dialogAlsNutzer, as another user");
    PasswortDatei = kDatei;
    PasswortPruefer = {mitGruppe, kDatei};
    QCOMPARE(einstellungLesen(QFile::encodeName(kDatei).constData()).fehler, EACCES);

    struct Fall
    {
        QString pruefer;
        QString tasten;
        int ergebnis;
        bool box;
    };
    const Fall faelle[] = {
        {mitGruppe, QStringLiteral("kreide"), platform::mrOk, false},
        {mitGruppe, QStringLiteral("KREIDE"), platform::mrOk, false},
        {mitGruppe, QStringLiteral("kreidx"), platform::mrCancel, false},
        {mitGruppe, QString(), platform::mrCancel, false},
        // A helper that cannot read it either: the message says why, and how to mend it.
        {ohne, QStringLiteral("kreide"), platform::mrCancel, true},
    };
    TPasswortForm form;
    for (const Fall &fall : faelle) {
        PasswortPruefer.programm = fall.pruefer;
        Aufzeichner aufzeichner;
        form.open();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClicks(form.Edit1, fall.tasten);
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), fall.ergebnis);
        QCOMPARE(aufzeichner.boxen.size(), fall.box ? 1 : 0);
        if (fall.box) {
            const QString text = aufzeichner.boxen[0].text;
            QVERIFY2(
                text.startsWith(QStringLiteral("Das Passwort kann nicht geprüft werden: %1 lässt sich nicht "
                                               "lesen (")
                                    .arg(kDatei)),
                qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("auch %1 kann es nicht lesen.").arg(ohne)),
                     qPrintable(text));
        }
    }
}

void TstPruefer::befehlGibtDieGruppe()
{
    // The command writes the setting for the helper's group, mending one
    // written readable by all before.
    bool angelegt = false;
    if (!::getgrnam(kPasswortGruppe)) {
        QCOMPARE(QProcess::execute(QStringLiteral("groupadd"),
                                   {QStringLiteral("--system"), QString::fromUtf8(kPasswortGruppe)}),
                 0);
        angelegt = true;
    }
    const auto weg = qScopeGuard([angelegt] {
        if (angelegt)
            QProcess::execute(QStringLiteral("groupdel"), {QString::fromUtf8(kPasswortGruppe)});
    });
    const group *gruppe = ::getgrnam(kPasswortGruppe);
    QVERIFY(gruppe);
    const gid_t gid = gruppe->gr_gid;
    QVERIFY(::chmod(QFile::encodeName(kDatei).constData(), 0644) == 0);
    const Lauf lauf = laufen(QStringLiteral(STOPPFINK_PASSWORT_BEFEHL), "tafel\n", {kDatei});
    QVERIFY2(lauf.code == 0, lauf.ausgabe.constData());
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(kDatei).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0640u);
    QCOMPARE(info.st_uid, 0u);
    QCOMPARE(info.st_gid, gid);
    QCOMPARE(laufen(kPruefer, "tafel").code, pruefer::kRichtig);
}

QTEST_MAIN(TstPruefer)
#include "tst_pruefer.moc"
