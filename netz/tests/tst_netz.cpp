// SPDX-License-Identifier: GPL-3.0-or-later
//
// The network view's server, on loopback, against well-behaved and hostile
// clients. Its limits are made small so that every time-out here is short;
// nothing below waits a fixed time: each wait ends as soon as what it waits
// for happened, or fails after kWarteMs.

#include "netz/ansicht.h"
#include "netz/rahmen.h"
#include "netz/tests/qrbezug.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QWebSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace netz;

namespace {

/** The longest anything may take that must happen; a passing test never waits this long. */
constexpr int kWarteMs = 10000;

Grenzen kleineGrenzen()
{
    Grenzen grenzen;
    grenzen.zuschauer = 3;
    grenzen.verbindungen = 8;
    grenzen.anfrageMs = 500;
    grenzen.stilleMs = 1500;
    grenzen.pulsMs = 100;
    grenzen.rueckstau = 16 * 1024;
    return grenzen;
}

Stand stand(const QString &text)
{
    Stand s;
    s.text = text.toStdString();
    s.farbe = 0x0000FF; // red in the window's 0x00BBGGRR
    s.lichter = {0x00FF00, 0x00FFFF, 0x404040};
    s.phase = Phase::Arbeit;
    s.lauf = true;
    return s;
}

/** A literal byte for byte, NULs included. */
template <std::size_t N> QByteArray roh(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

bool hatIpv6Schleife()
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHostIPv6), 0);
}

/** One HTTP response as it came over the wire. */
struct Antwort
{
    int status = 0;
    QHash<QByteArray, QByteArray> kopf; // names in lower case
    QByteArray inhalt;
};

/** The whole responses in @p daten, in order; an incomplete one at the end is left out. */
QList<Antwort> zerlegen(QByteArray daten)
{
    QList<Antwort> antworten;
    for (;;) {
        const int kopfEnde = daten.indexOf("\r\n\r\n");
        if (kopfEnde < 0)
            break;
        const QList<QByteArray> zeilen = daten.left(kopfEnde).split('\n');
        Antwort antwort;
        const QList<QByteArray> statuszeile = zeilen.value(0).trimmed().split(' ');
        if (!statuszeile.value(0).startsWith("HTTP/"))
            break;
        antwort.status = statuszeile.value(1).toInt();
        for (int i = 1; i < zeilen.size(); ++i) {
            const int doppelpunkt = zeilen[i].indexOf(':');
            if (doppelpunkt > 0)
                antwort.kopf.insert(zeilen[i].left(doppelpunkt).trimmed().toLower(),
                                    zeilen[i].mid(doppelpunkt + 1).trimmed());
        }
        const int laenge = antwort.kopf.value("content-length", "0").toInt();
        if (daten.size() < kopfEnde + 4 + laenge)
            break;
        antwort.inhalt = daten.mid(kopfEnde + 4, laenge);
        daten.remove(0, kopfEnde + 4 + laenge);
        antworten << antwort;
    }
    return antworten;
}

/** What a raw TCP client sent and got. */
struct Gespraech
{
    bool verbunden = false;
    QByteArray daten;
    /** The server closed the connection (or reset it). */
    bool geschlossen = false;
    qint64 dauerMs = 0;
};

/** A WebSocket page of the test, recording what it hears. */
struct Seite
{
    QWebSocket socket;
    QList<QJsonObject> nachrichten;
    bool verbunden = false;
    bool geschlossen = false;

    Seite()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            nachrichten << QJsonDocument::fromJson(text.toUtf8()).object();
        });
        QObject::connect(&socket, &QWebSocket::connected, &socket, [this] { verbunden = true; });
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] { geschlossen = true; });
    }

    /** The distinct steps heard, in the order heard. */
    QList<qint64> schritte() const
    {
        QList<qint64> liste;
        for (const QJsonObject &nachricht : nachrichten) {
            const qint64 schritt = nachricht.value(QLatin1String("schritt")).toInteger(-1);
            if (liste.isEmpty() || liste.last() != schritt)
                liste << schritt;
        }
        return liste;
    }
};

/**
 * A page written by hand on a plain socket, so that it can do what no browser
 * does: stop reading, or never answer a ping. Its receive buffer is small, so
 * that a backlog shows at the server soon.
 */
class RohSeite
{
public:
    /** The start of what lesenBisZu() read. */
    QByteArray gelesenes;

    ~RohSeite()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    /**
     * Connects to @p ziel:@p port, from the IPv4 address @p quelle if one is
     * given, and does the WebSocket upgrade on @p pfad; true if it was accepted.
     */
    bool oeffnen(const QHostAddress &ziel, quint16 port, const QByteArray &pfad = "/strom",
                 const QHostAddress &quelle = QHostAddress())
    {
        sockaddr_storage adresse{};
        socklen_t laenge = 0;
        if (ziel.protocol() == QAbstractSocket::IPv6Protocol) {
            auto *v6 = reinterpret_cast<sockaddr_in6 *>(&adresse);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            const Q_IPV6ADDR bytes = ziel.toIPv6Address();
            std::memcpy(&v6->sin6_addr, &bytes, sizeof bytes);
            laenge = sizeof *v6;
        } else {
            auto *v4 = reinterpret_cast<sockaddr_in *>(&adresse);
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            v4->sin_addr.s_addr = htonl(ziel.toIPv4Address());
            laenge = sizeof *v4;
        }
        m_fd = ::socket(adresse.ss_family, SOCK_STREAM, 0);
        int klein = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
        if (!quelle.isNull()) {
            sockaddr_in von{};
            von.sin_family = AF_INET;
            von.sin_addr.s_addr = htonl(quelle.toIPv4Address());
            if (::bind(m_fd, reinterpret_cast<sockaddr *>(&von), sizeof von) != 0)
                return false;
        }
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&adresse), laenge) != 0)
            return false;
        const QByteArray anfrage = "GET " + pfad +
                                   " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                                   "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                   "Sec-WebSocket-Version: 13\r\n\r\n";
        if (::send(m_fd, anfrage.constData(), anfrage.size(), MSG_NOSIGNAL) != anfrage.size())
            return false;
        // Read the answer's head byte by byte, so that nothing after it is taken off the socket.
        QByteArray kopf;
        QDeadlineTimer frist(kWarteMs);
        while (!kopf.endsWith("\r\n\r\n") && !frist.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char zeichen;
            if (::recv(m_fd, &zeichen, 1, 0) != 1)
                return false;
            kopf += zeichen;
        }
        return kopf.startsWith("HTTP/1.1 101");
    }

    /**
     * Sends @p daten as far as the connection takes them within @p ms.
     * @return false once the server closed or reset the connection
     */
    bool senden(const QByteArray &daten, int ms)
    {
        QDeadlineTimer frist(ms);
        qint64 gesendet = 0;
        while (gesendet < daten.size() && !frist.hasExpired()) {
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            if (p.revents & (POLLHUP | POLLERR))
                return false;
            const ssize_t n = ::send(m_fd, daten.constData() + gesendet, daten.size() - gesendet,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (n > 0)
                gesendet += n;
        }
        return !abgebrochen();
    }

    /** Whether the first frame to come within @p ms is a state. */
    bool standKommt(int ms)
    {
        QDeadlineTimer frist(ms);
        QByteArray daten;
        char puffer[512];
        while (daten.size() < 2 + 20 && !frist.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(m_fd, puffer, sizeof puffer, 0);
            if (n <= 0)
                return false;
            daten.append(puffer, n);
        }
        return daten.size() > 2 && quint8(daten[0]) == 0x81 && daten.contains("\"schritt\":");
    }

    /** Whether the server has closed or reset the connection, seen without reading. */
    bool abgebrochen() const
    {
        pollfd p{m_fd, 0, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR));
    }

    /**
     * Reads and drops what comes, answering nothing, until the server closes the
     * connection or @p ms pass; the test thread's own sockets are served meanwhile.
     * @return whether the server closed it
     */
    bool lesenBisZu(int ms)
    {
        QDeadlineTimer frist(ms);
        char puffer[4096];
        while (!frist.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                const ssize_t gelesen = ::recv(m_fd, puffer, sizeof puffer, 0);
                if (gelesen == 0 || (gelesen < 0 && errno != EINTR && errno != EAGAIN))
                    return true;
                if (gelesen > 0 && gelesenes.size() < 64 * 1024)
                    gelesenes.append(puffer, gelesen);
            }
            QCoreApplication::processEvents();
        }
        return false;
    }

    /** Each write of the client goes out as a segment of its own. */
    void einzeln()
    {
        int an = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &an, sizeof an);
    }

    /** A frame the server sent. */
    struct Rahmen
    {
        quint8 erstes = 0;
        QByteArray nutzlast;
    };

    /**
     * The next frame the server sends within @p ms; none if the connection
     * ended or the time passed first (then geschlossen() tells which).
     */
    std::optional<Rahmen> rahmen(int ms)
    {
        QDeadlineTimer frist(ms);
        for (;;) {
            if (m_eingang.size() >= 2) {
                const auto zweites = quint8(m_eingang[1]);
                // The server's frames are never masked.
                qint64 kopf = 2;
                quint64 laenge = zweites & 0x7f;
                if (laenge == 126) {
                    kopf = 4;
                    if (m_eingang.size() >= kopf)
                        laenge = (quint8(m_eingang[2]) << 8) | quint8(m_eingang[3]);
                } else if (laenge == 127) {
                    kopf = 10;
                    if (m_eingang.size() >= kopf) {
                        laenge = 0;
                        for (int i = 2; i < 10; ++i)
                            laenge = (laenge << 8) | quint8(m_eingang[i]);
                    }
                }
                if (m_eingang.size() >= kopf && quint64(m_eingang.size() - kopf) >= laenge) {
                    Rahmen gekommen{quint8(m_eingang[0]), m_eingang.mid(kopf, qsizetype(laenge))};
                    m_eingang.remove(0, kopf + qsizetype(laenge));
                    return gekommen;
                }
            }
            if (m_zu || frist.hasExpired())
                return std::nullopt;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char puffer[4096];
            const ssize_t n = ::recv(m_fd, puffer, sizeof puffer, 0);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                m_zu = true;
            else if (n > 0)
                m_eingang.append(puffer, n);
        }
    }

    /** Whether the server ended the connection (seen by rahmen()). */
    bool geschlossen() const { return m_zu; }

private:
    int m_fd = -1;
    QByteArray m_eingang;
    bool m_zu = false;
};

/** A client frame's head: @p erstes (FIN, opcode), the length at its shortest, the key if @p maske. */
QByteArray rahmenKopf(quint8 erstes, quint64 laenge, bool maske, quint32 schluessel = 0x37fa213d)
{
    QByteArray kopf(1, char(erstes));
    const char bit = maske ? char(0x80) : char(0);
    if (laenge < 126) {
        kopf += char(bit | char(laenge));
    } else if (laenge <= 0xffff) {
        kopf += char(bit | 126);
        kopf += char(laenge >> 8);
        kopf += char(laenge & 0xff);
    } else {
        kopf += char(bit | 127);
        for (int i = 7; i >= 0; --i)
            kopf += char((laenge >> (8 * i)) & 0xff);
    }
    if (maske)
        for (int i = 3; i >= 0; --i)
            kopf += char((schluessel >> (8 * i)) & 0xff);
    return kopf;
}

/** A whole frame of a client, masked as a client must, or not. */
QByteArray clientRahmen(quint8 erstes, const QByteArray &nutzlast, bool maske = true,
                        quint32 schluessel = 0x37fa213d)
{
    QByteArray rahmen = rahmenKopf(erstes, quint64(nutzlast.size()), maske, schluessel);
    for (qsizetype i = 0; i < nutzlast.size(); ++i)
        rahmen += maske ? char(nutzlast[i] ^ char((schluessel >> (8 * (3 - i % 4))) & 0xff)) : nutzlast[i];
    return rahmen;
}

/** @p daten in pieces of one byte each. */
QList<QByteArray> byteweise(const QByteArray &daten)
{
    QList<QByteArray> stuecke;
    for (const char zeichen : daten)
        stuecke << QByteArray(1, zeichen);
    return stuecke;
}

/**
 * The heads in @p strom, one frame after another, each read in pieces of
 * @p stueck bytes as they might come.
 * @return where the refused frame begins, or -1 if none is; @p urteil why
 */
qint64 koepfeLesen(const QByteArray &strom, quint64 grenze, int stueck, Rahmenkopf::Urteil *urteil)
{
    qint64 anfang = 0;
    while (anfang < strom.size()) {
        Rahmenkopf kopf(grenze);
        qint64 i = anfang;
        while (kopf.fehlt() > 0 && i < strom.size()) {
            const int anzahl =
                int(std::min<qint64>({qint64(kopf.fehlt()), qint64(stueck), strom.size() - i}));
            kopf.lesen(strom.constData() + i, anzahl);
            i += anzahl;
        }
        *urteil = kopf.urteil();
        if (kopf.urteil() != Rahmenkopf::Gut)
            return anfang;
        if (!kopf.ganz())
            return -1;
        anfang += kopf.kopfLaenge() + qint64(kopf.laenge());
    }
    return -1;
}

/** What a raw page heard from the server. */
struct Gehoert
{
    int staende = 0;
    QList<QByteArray> pongs;
    /** The code of the close frame that came, -1 before one came. */
    int schluss = -1;
};

/**
 * Reads the server's frames on @p seite into @p gehoert until @p genug holds,
 * a close frame came, or the connection ended.
 * @return whether @p genug holds
 */
bool hoeren(RohSeite &seite, Gehoert &gehoert, const std::function<bool()> &genug)
{
    QDeadlineTimer frist(kWarteMs);
    while (!genug() && gehoert.schluss < 0 && !frist.hasExpired()) {
        const std::optional<RohSeite::Rahmen> rahmen = seite.rahmen(int(frist.remainingTime()));
        if (!rahmen)
            break;
        if (rahmen->erstes == 0x81)
            ++gehoert.staende;
        else if (rahmen->erstes == 0x8a)
            gehoert.pongs << rahmen->nutzlast;
        else if (rahmen->erstes == 0x88)
            gehoert.schluss = rahmen->nutzlast.size() >= 2
                                  ? (quint8(rahmen->nutzlast[0]) << 8) | quint8(rahmen->nutzlast[1])
                                  : 1005;
    }
    return genug();
}

/** The messages that reach the handler beneath the view's, from its thread or about it. */
QStringList *s_meldungen = nullptr;
QMutex s_meldungenSperre;

void meldungZaehlen(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker halten(&s_meldungenSperre);
    if (s_meldungen && (QThread::currentThread()->objectName() == QLatin1String("Netzansicht") ||
                        text.startsWith(QLatin1String("Netzansicht:"))))
        *s_meldungen << text;
}

/** Counts the messages while it lives, beneath the view's (so made before it), instead of QTest's handler. */
struct Meldungen
{
    QStringList liste;
    QtMessageHandler vorher;

    Meldungen() : vorher(qInstallMessageHandler(meldungZaehlen))
    {
        QMutexLocker halten(&s_meldungenSperre);
        s_meldungen = &liste;
    }
    ~Meldungen()
    {
        qInstallMessageHandler(vorher);
        QMutexLocker halten(&s_meldungenSperre);
        s_meldungen = nullptr;
    }
    QStringList jetzt()
    {
        QMutexLocker halten(&s_meldungenSperre);
        return liste;
    }
};

} // namespace

class TestNetz : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<NetzAnsicht> m_ansicht;
    /** Where the clients connect to. */
    QHostAddress m_ziel;
    /** Where sprechen() and holen() connect from; the system's choice when null. */
    QHostAddress m_quelle;
    Grenzen m_grenzen;

    /**
     * Starts a view for the row's "ort": "ipv4", "ipv6", or "alle" (every
     * address) reached over "alle-ipv4" or "alle-ipv6".
     * @return false when the test must end here (skipped or failed)
     */
    bool aufmachen(const QString &ort, const Grenzen &grenzen = kleineGrenzen())
    {
        Ort wo;
        if (ort == QLatin1String("ipv4")) {
            wo.adresse = QStringLiteral("127.0.0.1");
            m_ziel = hostAdresse(wo);
        } else if (ort == QLatin1String("ipv6")) {
            wo.adresse = QStringLiteral("::1");
            m_ziel = hostAdresse(wo);
        } else {
            m_ziel = QHostAddress(ort.endsWith(QLatin1String("ipv6")) ? QHostAddress::LocalHostIPv6
                                                                      : QHostAddress::LocalHost);
        }
        if (m_ziel.protocol() == QAbstractSocket::IPv6Protocol && !hatIpv6Schleife()) {
            QTest::qSkip("Dieser Rechner hat keine IPv6-Schleife (::1).", __FILE__, __LINE__);
            return false;
        }
        m_grenzen = grenzen;
        m_ansicht = std::make_unique<NetzAnsicht>(wo, grenzen);
        QString fehler;
        if (!m_ansicht->starten(&fehler)) {
            QTest::qFail(qPrintable(QStringLiteral("starten: ") + fehler), __FILE__, __LINE__);
            return false;
        }
        if (m_ansicht->port() == 0) {
            QTest::qFail("kein Port", __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    QUrl adresse(const QString &schema, const QString &pfad) const
    {
        QUrl url;
        url.setScheme(schema);
        url.setHost(m_ziel.toString());
        url.setPort(m_ansicht->port());
        url.setPath(pfad);
        return url;
    }

    /**
     * Sends @p anfrage on a connection of its own and reads until the server
     * closes it, or until @p antworten whole responses came (0: only the close
     * ends it). @p abbrechen: the client resets the connection once it sent.
     */
    Gespraech sprechen(const QByteArray &anfrage, int antworten = 0, bool abbrechen = false) const
    {
        Gespraech gespraech;
        QTcpSocket socket;
        QElapsedTimer uhr;
        uhr.start();
        if (!m_quelle.isNull() && !socket.bind(m_quelle))
            return gespraech;
        socket.connectToHost(m_ziel, m_ansicht->port());
        if (!socket.waitForConnected(kWarteMs))
            return gespraech;
        gespraech.verbunden = true;
        socket.write(anfrage);
        if (abbrechen) {
            socket.waitForBytesWritten(kWarteMs);
            socket.abort();
            return gespraech;
        }
        QDeadlineTimer frist(kWarteMs);
        while (!frist.hasExpired()) {
            if (antworten > 0 && zerlegen(gespraech.daten).size() >= antworten)
                break;
            if (socket.state() != QAbstractSocket::ConnectedState) {
                gespraech.geschlossen = true;
                break;
            }
            // Returns as soon as anything comes, the request has gone out further, or the connection ends.
            socket.waitForReadyRead(50);
            gespraech.daten += socket.readAll();
        }
        gespraech.daten += socket.readAll();
        gespraech.dauerMs = uhr.elapsed();
        return gespraech;
    }

    /** GET @p pfad on a connection of its own; the response, or status 0. */
    Antwort holen(const QByteArray &pfad) const
    {
        const Gespraech gespraech = sprechen("GET " + pfad + " HTTP/1.1\r\nHost: stoppfink\r\n\r\n", 1);
        return zerlegen(gespraech.daten).value(0);
    }

    QJsonObject zustand() const { return QJsonDocument::fromJson(holen("/zustand").inhalt).object(); }

    /** Opens a page on @p pfad and waits until it is connected (or closed). */
    std::unique_ptr<Seite> seiteOeffnen(const QString &pfad = QStringLiteral("/strom")) const
    {
        auto seite = std::make_unique<Seite>();
        seite->socket.open(adresse(QStringLiteral("ws"), pfad));
        QDeadlineTimer frist(kWarteMs);
        while (!seite->verbunden && !seite->geschlossen && !frist.hasExpired())
            QTest::qWait(10);
        return seite;
    }

    /** Opens a page and waits for its first message; nothing if it was turned away. */
    std::unique_ptr<Seite> seiteMitStand() const
    {
        std::unique_ptr<Seite> seite = seiteOeffnen();
        QDeadlineTimer frist(kWarteMs);
        while (seite->nachrichten.isEmpty() && !seite->geschlossen && !frist.hasExpired())
            QTest::qWait(10);
        if (seite->nachrichten.isEmpty())
            return nullptr;
        return seite;
    }

    /** A page that gets in, trying again while the server has not yet seen earlier ones leave. */
    std::unique_ptr<Seite> seiteHinein() const
    {
        std::unique_ptr<Seite> seite;
        QDeadlineTimer frist(kWarteMs);
        while (!seite && !frist.hasExpired())
            seite = seiteMitStand();
        return seite;
    }

    /** Whether @p anzahl requests, on connections open at once, are all answered. */
    bool alleAntworten(int anzahl) const
    {
        std::vector<std::unique_ptr<QTcpSocket>> offen;
        for (int i = 0; i < anzahl; ++i) {
            offen.push_back(std::make_unique<QTcpSocket>());
            offen.back()->connectToHost(m_ziel, m_ansicht->port());
            if (!offen.back()->waitForConnected(kWarteMs))
                return false;
            offen.back()->write("GET /zustand HTTP/1.1\r\nHost: s\r\n\r\n");
        }
        for (const auto &socket : offen) {
            QByteArray daten;
            QDeadlineTimer frist(kWarteMs);
            while (zerlegen(daten).isEmpty() && socket->state() == QAbstractSocket::ConnectedState &&
                   !frist.hasExpired()) {
                socket->waitForReadyRead(50);
                daten += socket->readAll();
            }
            if (zerlegen(daten).value(0).status != 200)
                return false;
        }
        return true;
    }

    static void orteZeilen()
    {
        QTest::addColumn<QString>("ort");
        for (const char *ort : {"ipv4", "ipv6", "alle-ipv4", "alle-ipv6"})
            QTest::newRow(ort) << QString::fromLatin1(ort);
    }

private slots:
    void cleanup()
    {
        m_ansicht.reset();
        m_quelle.clear();
    }

    void ortLesen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gueltig");
        QTest::addColumn<QString>("adresse"); // "*": every address of the machine
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("meldung"); // part of the German message when invalid

        QTest::newRow("port") << "4711" << true << "*" << 4711 << "";
        QTest::newRow("freier port") << "0" << true << "*" << 0 << "";
        QTest::newRow("ipv4") << "127.0.0.1:4711" << true << "127.0.0.1" << 4711 << "";
        QTest::newRow("ipv6") << "[::1]:4711" << true << "::1" << 4711 << "";
        QTest::newRow("alle ipv4") << "0.0.0.0:80" << true << "0.0.0.0" << 80 << "";
        // Read without the network library, as the socket address reads them.
        QTest::newRow("ipv6 mit bereich") << "[fe80::1%lo]:80" << true << "fe80::1%lo" << 80 << "";
        QTest::newRow("ipv4 in ipv6") << "[::ffff:10.0.0.1]:80" << true << "::ffff:10.0.0.1" << 80 << "";
        QTest::newRow("ipv6 voll") << "[1:2:3:4:5:6:7:8]:80" << true << "1:2:3:4:5:6:7:8" << 80 << "";
        QTest::newRow("ipv6 gross") << "[FE80::A]:80" << true << "fe80::a" << 80 << "";
        QTest::newRow("ipv4 255") << "255.255.255.255:1" << true << "255.255.255.255" << 1 << "";

        QTest::newRow("leer") << "" << false << "" << 0 << "kein Port";
        QTest::newRow("buchstabe") << "x" << false << "" << 0 << "kein Port";
        QTest::newRow("zu gross") << "65536" << false << "" << 0 << "kein Port";
        QTest::newRow("negativ") << "-1" << false << "" << 0 << "kein Port";
        QTest::newRow("plus") << "+5" << false << "" << 0 << "kein Port";
        QTest::newRow("drei teile") << "1.2.3:4" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv6 ohne klammern") << "::1:4711" << false << "" << 0 << "eckigen Klammern";
        QTest::newRow("ipv6 ohne doppelpunkt") << "[::1]4711" << false << "" << 0 << "fehlt";
        QTest::newRow("name") << "name:4711" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("port fehlt") << "1.2.3.4:" << false << "" << 0 << "kein Port";
        QTest::newRow("leerzeichen") << " 4711" << false << "" << 0 << "kein Port";
        QTest::newRow("leerzeichen danach") << "4711 " << false << "" << 0 << "kein Port";
        QTest::newRow("ipv4 zu gross") << "256.1.1.1:80" << false << "" << 0 << "keine IP-Adresse";
        // "010" is 8 to some readers and 10 to others.
        QTest::newRow("ipv4 fuehrende null") << "010.0.0.1:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv4 fuenf teile") << "1.2.3.4.5:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv4 mit bereich") << "1.2.3.4%lo:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv6 zweimal ::") << "[1::2::3]:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv6 neun teile")
            << "[1:2:3:4:5:6:7:8:9]:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv6 zwei bereiche") << "[fe80::1%a%b]:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv6 leer") << "[]:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv6 buchstabe") << "[::g]:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv6 leerzeichen") << "[ ::1]:80" << false << "" << 0 << "keine IP-Adresse";
        QTest::newRow("ipv6 umlaut") << "[::ä]:80" << false << "" << 0 << "keine IP-Adresse";
    }

    void ortLesen()
    {
        QFETCH(QString, text);
        QFETCH(bool, gueltig);
        QFETCH(QString, adresse);
        QFETCH(int, port);
        QFETCH(QString, meldung);

        QString fehler;
        const std::optional<Ort> ort = netz::ortLesen(text, &fehler);
        QCOMPARE(ort.has_value(), gueltig);
        if (gueltig) {
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
            const QHostAddress erwartet =
                adresse == QLatin1String("*") ? QHostAddress(QHostAddress::Any) : QHostAddress(adresse);
            // What is taken here the view's socket address reads as the same address.
            QVERIFY(!hostAdresse(*ort).isNull());
            QCOMPARE(hostAdresse(*ort), erwartet);
            QCOMPARE(int(ort->port), port);
        } else {
            QVERIFY2(fehler.contains(meldung), qPrintable(fehler));
            // The message names what was given, so that the user sees what to correct.
            QVERIFY2(fehler.contains(QStringLiteral("„")), qPrintable(fehler));
        }
    }

    void seiteUndZustand_data() { orteZeilen(); }

    void seiteUndZustand()
    {
        QFETCH(QString, ort);
        if (!aufmachen(ort))
            return;

        const Antwort seite = holen("/");
        QCOMPARE(seite.status, 200);
        QCOMPARE(seite.kopf.value("content-type"), QByteArray("text/html; charset=utf-8"));
        QCOMPARE(seite.kopf.value("cache-control"), QByteArray("no-store"));
        QVERIFY(seite.kopf.value("content-security-policy").contains("default-src 'none'"));
        QVERIFY(seite.inhalt.contains("id=\"uhr\""));
        QVERIFY(seite.inhalt.contains("Keine Verbindung zu Stoppfink"));

        const Antwort json1 = holen("/zustand");
        QCOMPARE(json1.status, 200);
        QCOMPARE(json1.kopf.value("content-type"), QByteArray("application/json"));
        QJsonObject json = QJsonDocument::fromJson(json1.inhalt).object();
        QCOMPARE(json.value(QLatin1String("schritt")).toInteger(-1), 0);
        QCOMPARE(json.value(QLatin1String("phase")).toString(), QStringLiteral("bereit"));
        QCOMPARE(json.value(QLatin1String("lauf")).toBool(true), false);

        m_ansicht->zeigen(stand(QStringLiteral("Los")));
        QTRY_COMPARE_WITH_TIMEOUT(zustand().value(QLatin1String("text")).toString(), QStringLiteral("Los"),
                                  kWarteMs);
        json = zustand();
        QCOMPARE(json.value(QLatin1String("schritt")).toInteger(-1), 1);
        QCOMPARE(json.value(QLatin1String("farbe")).toString(), QStringLiteral("#ff0000"));
        QCOMPARE(
            json.value(QLatin1String("lichter")).toArray(),
            QJsonArray({QStringLiteral("#00ff00"), QStringLiteral("#ffff00"), QStringLiteral("#404040")}));
        QCOMPARE(json.value(QLatin1String("phase")).toString(), QStringLiteral("arbeit"));
        QCOMPARE(json.value(QLatin1String("lauf")).toBool(false), true);
        // The same state again is no new step.
        m_ansicht->zeigen(stand(QStringLiteral("Los")));
        m_ansicht->zeigen(stand(QStringLiteral("Halt")));
        QTRY_COMPARE_WITH_TIMEOUT(zustand().value(QLatin1String("text")).toString(), QStringLiteral("Halt"),
                                  kWarteMs);
        QCOMPARE(zustand().value(QLatin1String("schritt")).toInteger(-1), 2);
    }

    void stromInReihenfolge_data() { orteZeilen(); }

    void stromInReihenfolge()
    {
        QFETCH(QString, ort);
        // No heartbeat during the test: the first message must be the one sent on connecting.
        Grenzen grenzen = kleineGrenzen();
        grenzen.pulsMs = 600000;
        if (!aufmachen(ort, grenzen))
            return;
        m_ansicht->zeigen(stand(QStringLiteral("10")));
        QTRY_COMPARE_WITH_TIMEOUT(zustand().value(QLatin1String("text")).toString(), QStringLiteral("10"),
                                  kWarteMs);

        const std::unique_ptr<Seite> seite = seiteMitStand();
        QVERIFY(seite);
        QCOMPARE(seite->nachrichten.size(), 1);
        QCOMPARE(seite->nachrichten[0].value(QLatin1String("text")).toString(), QStringLiteral("10"));
        QCOMPARE(seite->nachrichten[0].value(QLatin1String("schritt")).toInteger(-1), 1);

        const QStringList texte{"9", "8", "7", "Los", "Halt", ""};
        for (const QString &text : texte)
            m_ansicht->zeigen(stand(text));
        QTRY_COMPARE_WITH_TIMEOUT(seite->nachrichten.size(), 1 + texte.size(), kWarteMs);
        for (int i = 0; i < texte.size(); ++i) {
            const QJsonObject &nachricht = seite->nachrichten[1 + i];
            QCOMPARE(nachricht.value(QLatin1String("text")).toString(), texte[i]);
            QCOMPARE(nachricht.value(QLatin1String("schritt")).toInteger(-1), 2 + i);
            QCOMPARE(nachricht.value(QLatin1String("farbe")).toString(), QStringLiteral("#ff0000"));
        }
        QVERIFY(!seite->geschlossen);
    }

    void pulsWiederholtDenStand()
    {
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        m_ansicht->zeigen(stand(QStringLiteral("5")));
        const std::unique_ptr<Seite> seite = seiteMitStand();
        QVERIFY(seite);
        QTRY_VERIFY_WITH_TIMEOUT(seite->nachrichten.size() >= 4, kWarteMs);
        // Heard again and again, always as the same step.
        QCOMPARE(seite->schritte(), QList<qint64>{1});
        QCOMPARE(seite->nachrichten.last().value(QLatin1String("text")).toString(), QStringLiteral("5"));
    }

    void nichtGefunden_data()
    {
        QTest::addColumn<QByteArray>("anfrage");
        const QByteArray kopf = " HTTP/1.1\r\nHost: stoppfink\r\n\r\n";
        QTest::newRow("unbekannt") << "GET /etwas" + kopf;
        QTest::newRow("index.html") << "GET /index.html" + kopf;
        QTest::newRow("hinauf") << "GET /../" + kopf;
        QTest::newRow("hinauf kodiert") << "GET /%2e%2e/" + kopf;
        QTest::newRow("hinauf gross kodiert") << "GET /%2E%2E/%2E%2E/etc/passwd" + kopf;
        QTest::newRow("schraegstrich kodiert") << "GET /..%2f..%2fetc%2fpasswd" + kopf;
        QTest::newRow("doppelter schraegstrich") << "GET //etc/passwd" + kopf;
        QTest::newRow("unter zustand") << "GET /zustand/../x" + kopf;
        QTest::newRow("zustand mit anhang") << "GET /zustand/x" + kopf;
        QTest::newRow("absolute url") << "GET http://anderswo/etc/passwd" + kopf;
        QTest::newRow("strom ohne upgrade") << "GET /strom" + kopf;
        QTest::newRow("post") << QByteArray("POST / HTTP/1.1\r\nHost: s\r\nContent-Length: 3\r\n\r\nabc");
        QTest::newRow("put zustand") << QByteArray(
            "PUT /zustand HTTP/1.1\r\nHost: s\r\nContent-Length: 2\r\n\r\n{}");
        QTest::newRow("delete") << "DELETE /" + kopf;
        QTest::newRow("options") << "OPTIONS *" + kopf;
        QTest::newRow("head unbekannt") << "HEAD /etwas" + kopf;
    }

    void nichtGefunden()
    {
        QFETCH(QByteArray, anfrage);
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        const Gespraech gespraech = sprechen(anfrage, 1);
        const QList<Antwort> antworten = zerlegen(gespraech.daten);
        if (antworten.isEmpty()) {
            // Turned away without an answer is fine too, as long as it is turned away.
            QVERIFY2(gespraech.geschlossen, gespraech.daten.constData());
        } else {
            QCOMPARE(antworten[0].status, 404);
            QVERIFY(!antworten[0].inhalt.contains("<html"));
            QVERIFY(!antworten[0].inhalt.contains("root:"));
        }
        QCOMPARE(holen("/").status, 200);
    }

    void websocketAnderswo_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::newRow("wurzel") << "/";
        QTest::newRow("zustand") << "/zustand";
        QTest::newRow("unbekannt") << "/x";
        QTest::newRow("hinauf") << "/strom/../strom";
    }

    void websocketAnderswo()
    {
        QFETCH(QString, pfad);
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        const std::unique_ptr<Seite> seite = seiteOeffnen(pfad);
        QTRY_VERIFY_WITH_TIMEOUT(seite->geschlossen, kWarteMs);
        // "/strom/../strom" may be read as "/strom": then it is a page like any other.
        if (pfad != QLatin1String("/strom/../strom"))
            QVERIFY(seite->nachrichten.isEmpty());
        QVERIFY(seiteMitStand());
    }

    void kaputteAnfragen_data()
    {
        QTest::addColumn<QByteArray>("anfrage");
        QTest::newRow("muell") << QByteArray(
            "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 kein http\r\n\r\n");
        QTest::newRow("falsche anfragezeile") << QByteArray("GET\r\n\r\n");
        QTest::newRow("zu viele teile") << QByteArray("GET / / HTTP/1.1\r\nHost: s\r\n\r\n");
        QTest::newRow("nul") << roh("GET /\0zustand HTTP/1.1\r\nHost: s\r\n\r\n");
        QTest::newRow("nul im kopf") << roh("GET / HTTP/1.1\r\nHost: s\0x\r\n\r\n");
        QTest::newRow("riesige url") << "GET /" + QByteArray(200 * 1024, 'a') +
                                            " HTTP/1.1\r\nHost: s\r\n\r\n";
        QTest::newRow("ein mb kopf") << "GET / HTTP/1.1\r\nHost: s\r\nX-Gross: " +
                                            QByteArray(1024 * 1024, 'b') + "\r\n\r\n";
        QTest::newRow("viele kopfzeilen")
            << "GET / HTTP/1.1\r\n" + QByteArray("X-A: b\r\n").repeated(100000) + "\r\n";
        QTest::newRow("kopf ohne ende") << QByteArray("GET / HTTP/1.1\r\nHost: s\r\nX-Offen: ja\r\n");
        QTest::newRow("http 0.9") << QByteArray("GET /\r\n");
        QTest::newRow("nur zeilenenden") << QByteArray("\r\n\r\n\r\n\r\n");
        QTest::newRow("falsche laenge")
            << QByteArray("GET / HTTP/1.1\r\nHost: s\r\nContent-Length: -5\r\n\r\n");
        QTest::newRow("riesige laenge")
            << QByteArray("POST / HTTP/1.1\r\nHost: s\r\nContent-Length: 99999999999\r\n\r\nabc");
        QTest::newRow("chunked kaputt")
            << QByteArray("POST / HTTP/1.1\r\nHost: s\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
        QTest::newRow("upgrade ohne schluessel") << QByteArray(
            "GET /strom HTTP/1.1\r\nHost: s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n");
        QTest::newRow("upgrade auf anderes")
            << QByteArray("GET /strom HTTP/1.1\r\nHost: s\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n");
    }

    void kaputteAnfragen()
    {
        QFETCH(QByteArray, anfrage);
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        const Gespraech gespraech = sprechen(anfrage);
        QVERIFY(gespraech.verbunden);
        // Never left hanging: answered and closed, or closed, within the request time.
        QVERIFY2(gespraech.geschlossen, gespraech.daten.left(200).constData());
        for (const Antwort &antwort : zerlegen(gespraech.daten))
            QVERIFY2(antwort.status >= 400 && antwort.status < 500, gespraech.daten.left(200).constData());
        // And the server goes on.
        QCOMPARE(holen("/").status, 200);
        QCOMPARE(holen("/zustand").status, 200);
    }

    void kopfOhneInhalt_data()
    {
        QTest::addColumn<QByteArray>("pfad");
        QTest::addColumn<int>("status");
        QTest::newRow("seite") << QByteArray("/") << 200;
        QTest::newRow("zustand") << QByteArray("/zustand") << 200;
        QTest::newRow("qr") << QByteArray("/qr") << 200;
        QTest::newRow("strom ohne upgrade") << QByteArray("/strom") << 404;
        QTest::newRow("unbekannt") << QByteArray("/etwas") << 404;
    }

    void kopfOhneInhalt()
    {
        QFETCH(QByteArray, pfad);
        QFETCH(int, status);
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        // A HEAD, then a GET of the same on the same connection: had the HEAD a
        // body, the GET's answer would not come right after its head.
        const Gespraech gespraech = sprechen("HEAD " + pfad + " HTTP/1.1\r\nHost: s\r\n\r\nGET " + pfad +
                                             " HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n");
        QVERIFY(gespraech.geschlossen);
        const int kopfEnde = gespraech.daten.indexOf("\r\n\r\n");
        QVERIFY2(kopfEnde > 0, gespraech.daten.constData());
        // Read as a head whose length field announces nothing to come.
        QList<Antwort> kopf =
            zerlegen(gespraech.daten.left(kopfEnde + 4).replace("Content-Length:", "Laenge:"));
        QCOMPARE(kopf.size(), 1);
        kopf[0].kopf.insert("content-length", kopf[0].kopf.take("laenge"));
        QList<Antwort> voll = zerlegen(gespraech.daten.mid(kopfEnde + 4));
        QCOMPARE(voll.size(), 1);
        QCOMPARE(kopf[0].status, status);
        QCOMPARE(voll[0].status, status);
        QVERIFY(!voll[0].inhalt.isEmpty());
        QCOMPARE(voll[0].kopf.take("connection"), QByteArray("close"));
        QCOMPARE(kopf[0].kopf, voll[0].kopf);
        QCOMPARE(kopf[0].kopf.value("content-length").toInt(), voll[0].inhalt.size());
    }

    void qrDerAdresse_data()
    {
        QTest::addColumn<QByteArray>("host"); // the Host field's line, "" for none
        QTest::addColumn<QString>("adresse"); // "*": the view's own first address
        QTest::newRow("ipv4 mit port") << QByteArray("Host: 127.0.0.1:4711") << "http://127.0.0.1:4711/";
        QTest::newRow("name, gross") << QByteArray("Host: Halle-2.Example.ORG:80")
                                     << "http://halle-2.example.org:80/";
        QTest::newRow("name ohne port") << QByteArray("Host: stoppfink") << "http://stoppfink/";
        QTest::newRow("ipv6") << QByteArray("Host: [::1]:4711") << "http://[::1]:4711/";
        QTest::newRow("ipv6 ohne port") << QByteArray("Host: [2001:DB8::20]") << "http://[2001:db8::20]/";
        QTest::newRow("punkt am ende") << QByteArray("Host: halle.local.:1") << "http://halle.local.:1/";
        QTest::newRow("laengster name")
            << QByteArray("Host: " + QByteArray(63, 'a') + '.' + QByteArray(63, 'b') + '.' +
                          QByteArray(63, 'c') + '.' + QByteArray(61, 'd') + ":65535")
            << QString("http://" + QByteArray(63, 'a') + '.' + QByteArray(63, 'b') + '.' +
                       QByteArray(63, 'c') + '.' + QByteArray(61, 'd') + ":65535/");

        QTest::newRow("kein host") << QByteArray() << "*";
        QTest::newRow("leer") << QByteArray("Host: ") << "*";
        QTest::newRow("markup") << QByteArray("Host: <script>alert(1)</script>") << "*";
        QTest::newRow("anfuehrung") << QByteArray("Host: a\"b") << "*";
        QTest::newRow("leerzeichen") << QByteArray("Host: a b") << "*";
        QTest::newRow("pfad") << QByteArray("Host: a/b") << "*";
        QTest::newRow("benutzer") << QByteArray("Host: x@y") << "*";
        QTest::newRow("umlaut") << QByteArray("Host: h\xc3\xa4lle") << "*";
        QTest::newRow("port zu gross") << QByteArray("Host: a:65536") << "*";
        QTest::newRow("port leer") << QByteArray("Host: a:") << "*";
        QTest::newRow("port buchstabe") << QByteArray("Host: a:8o") << "*";
        QTest::newRow("zwei ports") << QByteArray("Host: a:1:2") << "*";
        QTest::newRow("leeres label") << QByteArray("Host: a..b") << "*";
        QTest::newRow("bindestrich vorn") << QByteArray("Host: -a") << "*";
        QTest::newRow("label zu lang") << QByteArray("Host: " + QByteArray(64, 'a')) << "*";
        QTest::newRow("name zu lang")
            << QByteArray("Host: " + (QByteArray(60, 'a') + '.').repeated(5)) << "*";
        QTest::newRow("riesig") << QByteArray("Host: " + QByteArray(6000, 'a')) << "*";
        QTest::newRow("ipv6 offen") << QByteArray("Host: [::1") << "*";
        QTest::newRow("ipv6 falsch") << QByteArray("Host: [::g]:80") << "*";
        QTest::newRow("ipv6 bereich") << QByteArray("Host: [fe80::1%25lo]:80") << "*";
        QTest::newRow("ipv6 ipv4 darin") << QByteArray("Host: [1.2.3.4]") << "*";
        QTest::newRow("ipv6 danach") << QByteArray("Host: [::1]x") << "*";
        QTest::newRow("ipv6 leerer port") << QByteArray("Host: [::1]:") << "*";
    }

    void qrDerAdresse()
    {
        QFETCH(QByteArray, host);
        QFETCH(QString, adresse);
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        if (adresse == QLatin1String("*"))
            adresse = m_ansicht->adressen().value(0);
        // The one the window's panel shows.
        QCOMPARE(m_ansicht->adressen().value(0),
                 QStringLiteral("http://127.0.0.1:%1/").arg(m_ansicht->port()));
        const Gespraech gespraech =
            sprechen("GET /qr HTTP/1.1\r\n" + (host.isEmpty() ? QByteArray() : host + "\r\n") + "\r\n", 1);
        const Antwort antwort = zerlegen(gespraech.daten).value(0);
        QCOMPARE(antwort.status, 200);
        QCOMPARE(antwort.kopf.value("content-type"), QByteArray("application/json"));
        QCOMPARE(antwort.kopf.value("cache-control"), QByteArray("no-store"));
        // Small whatever was sent: the address is bounded, and so its code.
        QVERIFY2(antwort.inhalt.size() < 8 * 1024, qPrintable(QString::number(antwort.inhalt.size())));
        const QJsonObject json = QJsonDocument::fromJson(antwort.inhalt).object();
        QCOMPARE(json.value(QLatin1String("adresse")).toString(), adresse);
        QStringList zeilen;
        for (const QJsonValue &zeile : json.value(QLatin1String("zeilen")).toArray())
            zeilen << zeile.toString();
        QVERIFY(!zeilen.isEmpty());
        QCOMPARE(zeilen, qrVonLibqrencode(adresse, QLatin1Char('1'), QLatin1Char('0')));
    }

    void verbindungSchliessen_data()
    {
        QTest::addColumn<QByteArray>("anfrage");
        QTest::addColumn<int>("status");
        QTest::newRow("zustand") << QByteArray("GET /zustand HTTP/1.1\r\nConnection: close\r\n") << 200;
        QTest::newRow("liste") << QByteArray("GET / HTTP/1.1\r\nConnection: Keep-Alive, Close\r\n") << 200;
        QTest::newRow("head") << QByteArray("HEAD /zustand HTTP/1.1\r\nConnection: close\r\n") << 200;
        QTest::newRow("unbekannt") << QByteArray("GET /etwas HTTP/1.1\r\nConnection: close\r\n") << 404;
    }

    void verbindungSchliessen()
    {
        QFETCH(QByteArray, anfrage);
        QFETCH(int, status);
        // So long that only the request's wish can end the connection in time.
        Grenzen grenzen = kleineGrenzen();
        grenzen.anfrageMs = 4 * kWarteMs;
        if (!aufmachen(QStringLiteral("ipv4"), grenzen))
            return;
        const Gespraech gespraech = sprechen(anfrage + "Host: s\r\n\r\n");
        QVERIFY(gespraech.geschlossen);
        QVERIFY2(gespraech.dauerMs < kWarteMs / 2, qPrintable(QString::number(gespraech.dauerMs)));
        QVERIFY(gespraech.daten.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '));
        QVERIFY(gespraech.daten.contains("\r\nConnection: close\r\n"));
    }

    void mehrereAnfragenHintereinander()
    {
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        const QByteArray kopf = " HTTP/1.1\r\nHost: stoppfink\r\n\r\n";
        // Sent at once, before any answer: answered in order, or the connection closed.
        const Gespraech gespraech =
            sprechen("GET /zustand" + kopf + "GET /" + kopf + "GET /nichts" + kopf, 3);
        const QList<Antwort> antworten = zerlegen(gespraech.daten);
        const QList<int> erwartet{200, 200, 404};
        for (int i = 0; i < antworten.size(); ++i)
            QCOMPARE(antworten[i].status, erwartet[i]);
        if (antworten.size() < 3)
            QVERIFY(gespraech.geschlossen);
        if (!antworten.isEmpty())
            QCOMPARE(antworten[0].kopf.value("content-type"), QByteArray("application/json"));
        if (antworten.size() > 1)
            QCOMPARE(antworten[1].kopf.value("content-type"), QByteArray("text/html; charset=utf-8"));
        QCOMPARE(holen("/").status, 200);

        // One after the other on the same connection, each after the answer to the one before.
        QTcpSocket socket;
        socket.connectToHost(m_ziel, m_ansicht->port());
        QVERIFY(socket.waitForConnected(kWarteMs));
        QByteArray daten;
        for (int i = 1; i <= 3; ++i) {
            socket.write("GET /zustand" + kopf);
            QDeadlineTimer frist(kWarteMs);
            while (zerlegen(daten).size() < i && socket.state() == QAbstractSocket::ConnectedState &&
                   !frist.hasExpired()) {
                socket.waitForReadyRead(50);
                daten += socket.readAll();
            }
            QCOMPARE(zerlegen(daten).size(), i);
        }
    }

    void langsamerKlient()
    {
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        QTcpSocket socket;
        socket.connectToHost(m_ziel, m_ansicht->port());
        QVERIFY(socket.waitForConnected(kWarteMs));
        QElapsedTimer uhr;
        uhr.start();
        const QByteArray anfrage = "GET / HTTP/1.1\r\nHost: stoppfink\r\nX-Langsam: " + QByteArray(4000, 'x');
        QByteArray daten;
        int gesendet = 0;
        // A byte at a time, each as soon as the one before is out and a little time passed: the
        // request never ends, and each byte alone must not buy more time.
        while (socket.state() == QAbstractSocket::ConnectedState && uhr.elapsed() < kWarteMs) {
            socket.write(anfrage.mid(gesendet++ % anfrage.size(), 1));
            socket.waitForBytesWritten(kWarteMs);
            socket.waitForReadyRead(m_grenzen.anfrageMs / 10);
            daten += socket.readAll();
        }
        QVERIFY2(socket.state() != QAbstractSocket::ConnectedState, "nach 10 s noch offen");
        QVERIFY(gesendet > 1);
        QVERIFY(!daten.startsWith("HTTP/1.1 200"));
        QCOMPARE(holen("/").status, 200);
    }

    void anfragenFlut()
    {
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        // Request after request, whole and small, answered with the page each time, and
        // the answers never read: the server must not keep them all for it.
        QTcpSocket socket;
        socket.setReadBufferSize(4096);
        socket.connectToHost(m_ziel, m_ansicht->port());
        QVERIFY(socket.waitForConnected(kWarteMs));
        QByteArray anfragen;
        for (int i = 0; i < 100; ++i)
            anfragen += "GET / HTTP/1.1\r\nHost: s\r\n\r\n";
        QElapsedTimer uhr;
        uhr.start();
        qint64 gesendet = 0;
        while (socket.state() == QAbstractSocket::ConnectedState && uhr.elapsed() < kWarteMs) {
            if (socket.bytesToWrite() < anfragen.size()) {
                socket.write(anfragen);
                gesendet += anfragen.size();
            }
            socket.waitForBytesWritten(50);
        }
        QVERIFY2(socket.state() != QAbstractSocket::ConnectedState,
                 qPrintable(QStringLiteral("nach %1 Bytes Anfragen noch offen").arg(gesendet)));
        QCOMPARE(holen("/").status, 200);
    }

    void unbenutzteVerbindung_data()
    {
        QTest::addColumn<QByteArray>("anfrage");
        QTest::newRow("nichts gesagt") << QByteArray();
        QTest::newRow("nach einer antwort") << QByteArray("GET /zustand HTTP/1.1\r\nHost: s\r\n\r\n");
        QTest::newRow("halbe anfrage") << QByteArray("GET /zustand HTTP/1.1\r\nHo");
    }

    void unbenutzteVerbindung()
    {
        QFETCH(QByteArray, anfrage);
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        const Gespraech gespraech = sprechen(anfrage);
        QVERIFY(gespraech.geschlossen);
        QCOMPARE(zerlegen(gespraech.daten).size(), anfrage.endsWith("\r\n\r\n") ? 1 : 0);
        QVERIFY2(gespraech.dauerMs >= m_grenzen.anfrageMs / 2,
                 qPrintable(QString::number(gespraech.dauerMs)));
    }

    void redendeSeite_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("code");
        QTest::newRow("text") << "text" << int(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
        QTest::newRow("binaer") << "binaer" << int(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
        QTest::newRow("zu grosser rahmen") << "gross" << int(QWebSocketProtocol::CloseCodeTooMuchData);
        QTest::newRow("ein byte") << "byte" << int(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
    }

    void redendeSeite()
    {
        QFETCH(QString, art);
        QFETCH(int, code);
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        const std::unique_ptr<Seite> stumm = seiteMitStand();
        const std::unique_ptr<Seite> redner = seiteMitStand();
        QVERIFY(stumm && redner);
        if (art == QLatin1String("text"))
            redner->socket.sendTextMessage(QStringLiteral("{\"text\":\"Start\"}"));
        else if (art == QLatin1String("binaer"))
            redner->socket.sendBinaryMessage(QByteArray("\x01\x02\x03", 3));
        else if (art == QLatin1String("gross"))
            redner->socket.sendBinaryMessage(QByteArray(64 * 1024, 'x'));
        else
            redner->socket.sendTextMessage(QStringLiteral("x"));
        QTRY_VERIFY_WITH_TIMEOUT(redner->geschlossen, kWarteMs);
        // Told why: it sent what the view does not take (1003), or too much at once (1009).
        QCOMPARE(int(redner->socket.closeCode()), code);

        m_ansicht->zeigen(stand(QStringLiteral("weiter")));
        QTRY_COMPARE_WITH_TIMEOUT(stumm->nachrichten.last().value(QLatin1String("text")).toString(),
                                  QStringLiteral("weiter"), kWarteMs);
        QVERIFY(!stumm->geschlossen);
        // Its place is free again.
        QVERIFY(seiteMitStand());
        QVERIFY(seiteMitStand());
    }

    void zuVieleZuschauer()
    {
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        std::vector<std::unique_ptr<Seite>> seiten;
        for (int i = 0; i < m_grenzen.zuschauer; ++i) {
            seiten.push_back(seiteMitStand());
            QVERIFY2(seiten.back(), qPrintable(QString::number(i)));
        }
        const std::unique_ptr<Seite> zuviel = seiteOeffnen();
        QTRY_VERIFY_WITH_TIMEOUT(zuviel->geschlossen, kWarteMs);
        QVERIFY(zuviel->nachrichten.isEmpty());
        // The close code as sent: Qt's own client takes 1013 (try again later), which
        // browsers know, for an invalid code and reports 1002.
        RohSeite roh;
        QVERIFY(roh.oeffnen(m_ziel, m_ansicht->port()));
        QVERIFY(roh.lesenBisZu(kWarteMs));
        QVERIFY2(roh.gelesenes.size() >= 4, roh.gelesenes.toHex().constData());
        QCOMPARE(quint8(roh.gelesenes[0]), quint8(0x88)); // the one frame: close, final
        QCOMPARE((quint8(roh.gelesenes[2]) << 8) | quint8(roh.gelesenes[3]), 1013);
        QVERIFY(roh.gelesenes.mid(4).contains("Zu viele Zuschauer"));
        // Turning one away leaves the others as they were; the page itself is still served.
        m_ansicht->zeigen(stand(QStringLiteral("alle")));
        for (const auto &seite : seiten) {
            QTRY_COMPARE_WITH_TIMEOUT(seite->nachrichten.last().value(QLatin1String("text")).toString(),
                                      QStringLiteral("alle"), kWarteMs);
            QVERIFY(!seite->geschlossen);
        }
        QCOMPARE(holen("/").status, 200);

        // One leaves: the next one gets in (after the server saw it leave).
        seiten.front()->socket.close();
        QTRY_VERIFY_WITH_TIMEOUT(seiten.front()->geschlossen, kWarteMs);
        const std::unique_ptr<Seite> nachruecker = seiteHinein();
        QVERIFY(nachruecker);
        QCOMPARE(nachruecker->nachrichten.first().value(QLatin1String("text")).toString(),
                 QStringLiteral("alle"));
    }

    void plaetzeWerdenFrei_data()
    {
        QTest::addColumn<QString>("art");
        QTest::newRow("seite") << "seite";
        QTest::newRow("seite bricht ab") << "seite bricht ab";
        QTest::newRow("abgewiesene seite") << "abgewiesene seite";
        QTest::newRow("anfrage") << "anfrage";
        QTest::newRow("anfrage bricht ab") << "anfrage bricht ab";
        QTest::newRow("muell") << "muell";
        QTest::newRow("muell bricht ab") << "muell bricht ab";
        QTest::newRow("upgrade ohne schluessel") << "upgrade ohne schluessel";
    }

    void plaetzeWerdenFrei()
    {
        QFETCH(QString, art);
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        const QByteArray muell("\x01\x02 kein http\r\n\r\n");
        const QByteArray upgrade =
            "GET /strom HTTP/1.1\r\nHost: s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";
        // More times than there are places: each must give its place back.
        for (int i = 0; i < 2 * m_grenzen.verbindungen + 2; ++i) {
            if (art == QLatin1String("seite")) {
                const std::unique_ptr<Seite> seite = seiteHinein();
                QVERIFY2(seite, qPrintable(QString::number(i)));
                seite->socket.close();
                QTRY_VERIFY_WITH_TIMEOUT(seite->geschlossen, kWarteMs);
            } else if (art == QLatin1String("seite bricht ab")) {
                const std::unique_ptr<Seite> seite = seiteHinein();
                QVERIFY2(seite, qPrintable(QString::number(i)));
                seite->socket.abort();
            } else if (art == QLatin1String("abgewiesene seite")) {
                const std::unique_ptr<Seite> seite = seiteOeffnen(QStringLiteral("/nicht"));
                QTRY_VERIFY_WITH_TIMEOUT(seite->geschlossen, kWarteMs);
            } else if (art == QLatin1String("anfrage")) {
                QCOMPARE(holen("/zustand").status, 200);
            } else if (art == QLatin1String("anfrage bricht ab")) {
                QVERIFY(sprechen("GET /zustand HTTP/1.1\r\nHost: s\r\n\r\n", 0, true).verbunden);
            } else if (art == QLatin1String("muell")) {
                QVERIFY(sprechen(muell).geschlossen);
            } else if (art == QLatin1String("muell bricht ab")) {
                QVERIFY(sprechen(muell, 0, true).verbunden);
            } else {
                QVERIFY(sprechen(upgrade, 0, true).verbunden);
            }
        }
        // Places come back once the server has seen each connection end (at the latest
        // after the request time): then a page and a request get in again.
        const std::unique_ptr<Seite> seite = seiteHinein();
        QVERIFY(seite);
        QCOMPARE(holen("/").status, 200);
        // All places, not just one: as many requests at once as there are places, less
        // the page's. The server may not yet have seen the last connections go; any
        // left over it closes itself after the request time, so that is waited for
        // before trying again.
        QDeadlineTimer frist(kWarteMs);
        bool alle = alleAntworten(m_grenzen.verbindungen - 1);
        while (!alle && !frist.hasExpired()) {
            QTest::qWait(m_grenzen.anfrageMs);
            alle = alleAntworten(m_grenzen.verbindungen - 1);
        }
        QVERIFY(alle);
    }

    void verbindungsGrenze()
    {
        // Long enough that the idle connections below are not closed for their silence meanwhile.
        Grenzen grenzen = kleineGrenzen();
        grenzen.anfrageMs = kWarteMs;
        if (!aufmachen(QStringLiteral("ipv4"), grenzen))
            return;
        std::vector<std::unique_ptr<QTcpSocket>> offen;
        for (int i = 0; i < m_grenzen.verbindungen; ++i) {
            offen.push_back(std::make_unique<QTcpSocket>());
            offen.back()->connectToHost(m_ziel, m_ansicht->port());
            QVERIFY(offen.back()->waitForConnected(kWarteMs));
        }
        // One more is let in by the kernel but closed at once, without an answer.
        const Gespraech zuviel = sprechen("GET / HTTP/1.1\r\nHost: s\r\n\r\n");
        QVERIFY(zuviel.geschlossen);
        QVERIFY(zuviel.daten.isEmpty());
        QVERIFY2(zuviel.dauerMs < kWarteMs / 2, qPrintable(QString::number(zuviel.dauerMs)));
        offen.clear();
        QTRY_COMPARE_WITH_TIMEOUT(holen("/").status, 200, kWarteMs);
    }

    void eineAdresseNimmtNichtAlles_data()
    {
        QTest::addColumn<bool>("seiten");
        QTest::newRow("verbindungen") << false;
        QTest::newRow("zuschauer") << true;
    }

    void eineAdresseNimmtNichtAlles()
    {
        QFETCH(bool, seiten);
        // Plenty of places in all, few for one address; long enough that idle connections stay.
        Grenzen grenzen = kleineGrenzen();
        grenzen.zuschauer = 8;
        grenzen.verbindungen = 16;
        grenzen.zuschauerJeAdresse = 2;
        grenzen.verbindungenJeAdresse = 4;
        grenzen.anfrageMs = kWarteMs;
        if (!aufmachen(QStringLiteral("ipv4"), grenzen))
            return;
        const QHostAddress hier(QStringLiteral("127.0.0.1"));
        const QHostAddress anderswo(QStringLiteral("127.0.0.2"));
        std::vector<std::unique_ptr<QTcpSocket>> offen;
        std::vector<std::unique_ptr<Seite>> belegt;
        if (seiten) {
            for (int i = 0; i < grenzen.zuschauerJeAdresse; ++i) {
                belegt.push_back(seiteMitStand());
                QVERIFY(belegt.back());
            }
            RohSeite mehr;
            QVERIFY(mehr.oeffnen(m_ziel, m_ansicht->port(), "/strom", hier));
            QVERIFY(mehr.lesenBisZu(kWarteMs));
            QVERIFY2(mehr.gelesenes.size() >= 4, mehr.gelesenes.toHex().constData());
            QCOMPARE(quint8(mehr.gelesenes[0]), quint8(0x88));
            QCOMPARE((quint8(mehr.gelesenes[2]) << 8) | quint8(mehr.gelesenes[3]), 1013);
            QVERIFY(mehr.gelesenes.contains("von dieser Adresse"));
        } else {
            for (int i = 0; i < grenzen.verbindungenJeAdresse + 2; ++i) {
                offen.push_back(std::make_unique<QTcpSocket>());
                QVERIFY(offen.back()->bind(hier));
                offen.back()->connectToHost(m_ziel, m_ansicht->port());
                QVERIFY(offen.back()->waitForConnected(kWarteMs));
            }
            m_quelle = hier;
            const Gespraech mehr = sprechen("GET /zustand HTTP/1.1\r\nHost: s\r\n\r\n");
            QVERIFY(mehr.geschlossen);
            QVERIFY(mehr.daten.isEmpty());
        }
        // Another machine still gets the state and a page.
        m_quelle = anderswo;
        QCOMPARE(holen("/zustand").status, 200);
        RohSeite andere;
        QVERIFY(andere.oeffnen(m_ziel, m_ansicht->port(), "/strom", anderswo));
        QVERIFY(andere.standKommt(kWarteMs));
        // And the first one gets its places back once it lets go of them.
        offen.clear();
        belegt.clear();
        m_quelle = hier;
        QTRY_COMPARE_WITH_TIMEOUT(holen("/zustand").status, 200, kWarteMs);
        std::unique_ptr<Seite> wieder = seiteHinein();
        QVERIFY(wieder);
    }

    void pingFlut()
    {
        // Neither the heartbeat nor the ping's round comes in the time of the test:
        // what drops the flooding client is the look at what it was sent.
        Grenzen grenzen = kleineGrenzen();
        grenzen.pulsMs = 600000;
        grenzen.stilleMs = 600000;
        if (!aufmachen(QStringLiteral("ipv4"), grenzen))
            return;
        const std::unique_ptr<Seite> ruhig = seiteMitStand();
        QVERIFY(ruhig);
        RohSeite flut;
        QVERIFY(flut.oeffnen(m_ziel, m_ansicht->port()));
        // Masked pings of the most a control frame holds, 8 MiB of them at most:
        // more than the kernel buffers the answers on loopback.
        QByteArray ping;
        for (int i = 0; i < 4096; ++i) {
            ping += char(0x89);
            ping += char(0x80 | 125);
            ping += QByteArray("\x11\x22\x33\x44", 4);
            ping += QByteArray(125, 'p');
        }
        QElapsedTimer uhr;
        uhr.start();
        bool offenGeblieben = true;
        for (qint64 gesendet = 0; offenGeblieben && gesendet < 8 * 1024 * 1024; gesendet += ping.size())
            offenGeblieben = flut.senden(ping, kWarteMs);
        QVERIFY2(!offenGeblieben, qPrintable(QStringLiteral("nach %1 ms offen").arg(uhr.elapsed())));
        // The page that reads is served as before.
        m_ansicht->zeigen(stand(QStringLiteral("weiter")));
        QTRY_COMPARE_WITH_TIMEOUT(ruhig->nachrichten.last().value(QLatin1String("text")).toString(),
                                  QStringLiteral("weiter"), kWarteMs);
        QVERIFY(!ruhig->geschlossen);
    }

    void warnungenGebremst_data()
    {
        QTest::addColumn<bool>("danach");
        QTest::newRow("bis zum ende") << false;
        QTest::newRow("nach der frist") << true;
    }

    void warnungenGebremst()
    {
        QFETCH(bool, danach);
        Meldungen meldungen;
        // Long enough for the flood on a quick machine; on a slower one what is
        // left out within the time is not checked.
        Grenzen grenzen = kleineGrenzen();
        grenzen.meldungMs = 1000;
        if (!aufmachen(QStringLiteral("ipv4"), grenzen))
            return;
        // Each of these makes Qt's HTTP server warn on the view's thread.
        const QByteArray upgrade =
            "GET /strom HTTP/1.1\r\nHost: s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";
        QElapsedTimer uhr;
        uhr.start();
        for (int i = 0; i < 40; ++i)
            QVERIFY(sprechen(upgrade).geschlossen);
        QCOMPARE(holen("/zustand").status, 200);
        const QStringList waehrend = meldungen.jetzt();
        if (uhr.elapsed() < grenzen.meldungMs)
            QVERIFY2(waehrend.size() <= 1, qPrintable(waehrend.join(QLatin1Char('\n'))));
        if (danach) {
            // The first warning after the time goes out, with the count before it.
            QTest::qWait(std::max(0, grenzen.meldungMs + 100 - static_cast<int>(uhr.elapsed())));
            const qsizetype vorher = meldungen.jetzt().size();
            QTRY_VERIFY_WITH_TIMEOUT((sprechen(upgrade), meldungen.jetzt().size() >= vorher + 2), kWarteMs);
        } else {
            // The view's end says how many it left out.
            m_ansicht.reset();
        }
        const QStringList alle = meldungen.jetzt();
        qsizetype zahl = 0;
        for (const QString &zeile : alle) {
            if (!zeile.startsWith(QLatin1String("Netzansicht: ")))
                continue;
            QVERIFY2(zeile.endsWith(QStringLiteral(" weitere Warnungen über Verbindungen ausgelassen")),
                     qPrintable(zeile));
            zahl += zeile.section(QLatin1Char(' '), 1, 1).toInt();
        }
        // Every warning went out or was counted, and most were counted.
        QVERIFY2(zahl >= 10, qPrintable(alle.join(QLatin1Char('\n'))));
        QVERIFY2(alle.size() <= 4, qPrintable(alle.join(QLatin1Char('\n'))));
    }

    void seiteDieNichtLiest()
    {
        // It answers no ping either: that must not be what ends it here.
        Grenzen grenzen = kleineGrenzen();
        grenzen.stilleMs = 600000;
        if (!aufmachen(QStringLiteral("ipv4"), grenzen))
            return;
        const std::unique_ptr<Seite> schnell = seiteMitStand();
        QVERIFY(schnell);
        RohSeite stau;
        QVERIFY(stau.oeffnen(m_ziel, m_ansicht->port()));

        // States of a kilobyte each, in bursts the reading page keeps up with, until the
        // server has more for the other one than it may hold.
        const QString fuellung(1000, QLatin1Char('x'));
        qint64 schritt = 0;
        qint64 bytes = 0;
        // Its kernel buffers take some first (the server's send buffer grows on loopback).
        while (bytes < 8 * 1024 * 1024) {
            for (int i = 0; i < 12; ++i) {
                m_ansicht->zeigen(stand(QString::number(++schritt) + fuellung));
                bytes += fuellung.size();
            }
            QDeadlineTimer frist(kWarteMs);
            while (schnell->schritte().last() != schritt && !frist.hasExpired())
                QTest::qWait(1);
            QCOMPARE(schnell->schritte().last(), schritt);
        }
        QVERIFY2(stau.lesenBisZu(kWarteMs), qPrintable(QStringLiteral("%1 Bytes gesendet").arg(bytes)));

        // The reading page heard every step, in order, and is still there.
        m_ansicht->zeigen(stand(QStringLiteral("danach")));
        ++schritt;
        QTRY_COMPARE_WITH_TIMEOUT(schnell->schritte().last(), schritt, kWarteMs);
        const QList<qint64> schritte = schnell->schritte();
        for (int i = 0; i < schritte.size(); ++i)
            QCOMPARE(schritte[i], qint64(i));
        QVERIFY(!schnell->geschlossen);
    }

    void halboffeneSeite_data() { orteZeilen(); }

    void halboffeneSeite()
    {
        QFETCH(QString, ort);
        if (!aufmachen(ort))
            return;
        const std::unique_ptr<Seite> lebendig = seiteMitStand();
        QVERIFY(lebendig);
        QElapsedTimer uhr;
        uhr.start();
        RohSeite stumm;
        QVERIFY(stumm.oeffnen(m_ziel, m_ansicht->port()));
        // It reads, but answers no ping: gone after the silence time, not before.
        QVERIFY(stumm.lesenBisZu(kWarteMs));
        QVERIFY2(uhr.elapsed() >= m_grenzen.stilleMs, qPrintable(QString::number(uhr.elapsed())));
        // The page that answers its pings is there all along, though it came first.
        QVERIFY(!lebendig->geschlossen);
        m_ansicht->zeigen(stand(QStringLiteral("noch da")));
        QTRY_COMPARE_WITH_TIMEOUT(lebendig->nachrichten.last().value(QLatin1String("text")).toString(),
                                  QStringLiteral("noch da"), kWarteMs);
        QVERIFY(!lebendig->geschlossen);
    }

    void endeMitOffenenSeiten()
    {
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        const std::unique_ptr<Seite> eins = seiteMitStand();
        const std::unique_ptr<Seite> zwei = seiteMitStand();
        QVERIFY(eins && zwei);
        RohSeite stau;
        QVERIFY(stau.oeffnen(m_ziel, m_ansicht->port()));
        QTcpSocket halb;
        halb.connectToHost(m_ziel, m_ansicht->port());
        QVERIFY(halb.waitForConnected(kWarteMs));
        halb.write("GET / HTTP/1.1\r\nHo");
        QVERIFY(halb.waitForBytesWritten(kWarteMs));

        QElapsedTimer uhr;
        uhr.start();
        m_ansicht.reset();
        QVERIFY2(uhr.elapsed() < 2000, qPrintable(QString::number(uhr.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(eins->geschlossen && zwei->geschlossen, kWarteMs);
        // Told that the program went away, not just cut off.
        QCOMPARE(eins->socket.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
        QCOMPARE(zwei->socket.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
        QVERIFY(stau.lesenBisZu(kWarteMs));
        QTRY_COMPARE_WITH_TIMEOUT(halb.state(), QAbstractSocket::UnconnectedState, kWarteMs);
    }

    void rahmenkopf_data()
    {
        QTest::addColumn<QByteArray>("strom");
        QTest::addColumn<quint64>("grenze");
        QTest::addColumn<int>("urteil");
        QTest::addColumn<qint64>("anfang"); // where the refused frame begins; -1: none is
        const QByteArray kilo(1024, 'k');
        const QByteArray gross(70000, 'g');
        QTest::newRow("maskierte aller laengen")
            << clientRahmen(0x89, QByteArray(125, 'p')) + clientRahmen(0x82, kilo) + clientRahmen(0x81, {}) +
                   clientRahmen(0x8a, "x")
            << quint64(1024) << 0 << qint64(-1);
        QTest::newRow("64-bit-laenge in der grenze")
            << clientRahmen(0x82, gross) + clientRahmen(0x89, "p") << quint64(1 << 20) << 0 << qint64(-1);
        QTest::newRow("unmaskiert nach maskierten")
            << clientRahmen(0x89, "a") + clientRahmen(0x82, kilo) + clientRahmen(0x81, "b", false)
            << quint64(1024) << 1002
            << qint64(clientRahmen(0x89, "a").size() + clientRahmen(0x82, kilo).size());
        QTest::newRow("unmaskiert nach 64-bit-laenge")
            << clientRahmen(0x82, gross) + clientRahmen(0x8a, {}, false) << quint64(1 << 20) << 1002
            << qint64(clientRahmen(0x82, gross).size());
        QTest::newRow("unmaskierter schluss")
            << clientRahmen(0x88, "\x03\xe8", false) << quint64(1024) << 1002 << qint64(0);
        QTest::newRow("16-bit-laenge ueber der grenze")
            << clientRahmen(0x89, "a") + rahmenKopf(0x82, 1025, true) + QByteArray(1025, 'z') << quint64(1024)
            << 1009 << qint64(clientRahmen(0x89, "a").size());
        QTest::newRow("64-bit-laenge ueber der grenze")
            << clientRahmen(0x82, kilo) + rahmenKopf(0x82, quint64(1) << 40, true) << quint64(1024) << 1009
            << qint64(clientRahmen(0x82, kilo).size());
        QTest::newRow("hoechstes bit der laenge")
            << rahmenKopf(0x82, quint64(1) << 63, true) << quint64(1 << 20) << 1002 << qint64(0);
    }

    void rahmenkopf()
    {
        QFETCH(QByteArray, strom);
        QFETCH(quint64, grenze);
        QFETCH(int, urteil);
        QFETCH(qint64, anfang);
        // However a head comes in pieces, the same frame is refused, and nothing before it.
        for (const int stueck : {1, 2, 3, 5, 9, 14}) {
            Rahmenkopf::Urteil gefunden = Rahmenkopf::Gut;
            QCOMPARE(koepfeLesen(strom, grenze, stueck, &gefunden), anfang);
            QCOMPARE(int(gefunden), urteil);
        }
    }

    void unerlaubteRahmen_data()
    {
        QTest::addColumn<QList<QByteArray>>("stuecke"); // written one by one, each read on its own
        QTest::addColumn<int>("code");                // of the close frame that comes; 0: none, it stays open
        QTest::addColumn<QList<QByteArray>>("pongs"); // the answers that come first
        QTest::newRow("unmaskierter text")
            << QList<QByteArray>{clientRahmen(0x81, "hallo", false)} << 1002 << QList<QByteArray>{};
        QTest::newRow("unmaskierter ping")
            << QList<QByteArray>{clientRahmen(0x89, "p", false)} << 1002 << QList<QByteArray>{};
        QTest::newRow("unmaskierter schluss")
            << QList<QByteArray>{clientRahmen(0x88, "\x03\xe8", false)} << 1002 << QList<QByteArray>{};
        QTest::newRow("maskiert, dann unmaskiert")
            << QList<QByteArray>{clientRahmen(0x89, "eins") + clientRahmen(0x89, "zwei", false)} << 1002
            << QList<QByteArray>{"eins"};
        QTest::newRow("unmaskierter kopf byteweise")
            << byteweise(clientRahmen(0x81, "x", false)) << 1002 << QList<QByteArray>{};
        QTest::newRow("maskierter ping in kleinen stuecken")
            << byteweise(clientRahmen(0x89, "ping!")) << 0 << QList<QByteArray>{"ping!"};
        QTest::newRow("maskierter ping, kopf und rest")
            << QList<QByteArray>{clientRahmen(0x89, "zwei").left(3), clientRahmen(0x89, "zwei").mid(3)} << 0
            << QList<QByteArray>{"zwei"};
        // The close handshake as before: the view answers a page's close with its code.
        QTest::newRow("maskierter schluss")
            << QList<QByteArray>{clientRahmen(0x88, "\x03\xe8")} << 1000 << QList<QByteArray>{};
        QTest::newRow("64-bit-laenge ueber der grenze")
            << QList<QByteArray>{rahmenKopf(0x82, quint64(1) << 40, true)} << 1009 << QList<QByteArray>{};
        QTest::newRow("64-bit-laenge ueber der grenze, unmaskiert")
            << QList<QByteArray>{rahmenKopf(0x82, quint64(1) << 40, false)} << 1002 << QList<QByteArray>{};
        QTest::newRow("16-bit-laenge ueber der grenze, byteweise")
            << byteweise(rahmenKopf(0x82, 2048, true)) << 1009 << QList<QByteArray>{};
        QTest::newRow("hoechstes bit der laenge")
            << QList<QByteArray>{rahmenKopf(0x82, quint64(1) << 63, true)} << 1002 << QList<QByteArray>{};
    }

    void unerlaubteRahmen()
    {
        QFETCH(QList<QByteArray>, stuecke);
        QFETCH(int, code);
        QFETCH(QList<QByteArray>, pongs);
        // The raw page answers no ping: that must not be what ends it.
        Grenzen grenzen = kleineGrenzen();
        grenzen.stilleMs = 600000;
        if (!aufmachen(QStringLiteral("ipv4"), grenzen))
            return;
        RohSeite roh;
        QVERIFY(roh.oeffnen(m_ziel, m_ansicht->port()));
        roh.einzeln();
        Gehoert gehoert;
        QVERIFY(hoeren(roh, gehoert, [&] { return gehoert.staende >= 1; }));
        for (const QByteArray &stueck : stuecke) {
            if (!roh.senden(stueck, kWarteMs))
                break;
            // The next state: the server's loop has gone round, and read this piece on its own.
            const int vorher = gehoert.staende;
            if (!hoeren(roh, gehoert, [&] { return gehoert.staende > vorher; }))
                break;
        }
        if (code == 0) {
            QVERIFY(hoeren(roh, gehoert, [&] { return gehoert.pongs.size() >= pongs.size(); }));
            QCOMPARE(gehoert.pongs, pongs);
            QCOMPARE(gehoert.schluss, -1);
            QVERIFY(!roh.geschlossen());
        } else {
            hoeren(roh, gehoert, [] { return false; });
            QCOMPARE(gehoert.schluss, code);
            QCOMPARE(gehoert.pongs, pongs);
            // Nothing after the close frame: the connection ends.
            std::optional<RohSeite::Rahmen> danach = roh.rahmen(kWarteMs);
            QVERIFY2(!danach, danach ? qPrintable(QString::number(danach->erstes, 16)) : "");
            QVERIFY(roh.geschlossen());
        }
        // Healthy for the next viewer.
        QVERIFY(seiteMitStand());
    }

    void rahmenVorDerAntwort()
    {
        if (!aufmachen(QStringLiteral("ipv4")))
            return;
        // A client must wait for the answer to its upgrade before it sends a frame.
        const QByteArray upgrade =
            "GET /strom HTTP/1.1\r\nHost: s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        const Gespraech gespraech = sprechen(upgrade + clientRahmen(0x81, "x", false));
        QVERIFY(gespraech.geschlossen);
        QVERIFY2(!gespraech.daten.startsWith("HTTP/1.1 101"), gespraech.daten.constData());
        QVERIFY(seiteMitStand());
    }

    void zerstueckelterStrom()
    {
        Grenzen grenzen = kleineGrenzen();
        grenzen.stilleMs = 600000;
        if (!aufmachen(QStringLiteral("ipv4"), grenzen))
            return;
        RohSeite roh;
        QVERIFY(roh.oeffnen(m_ziel, m_ansicht->port()));
        roh.einzeln();
        Gehoert gehoert;
        QVERIFY(hoeren(roh, gehoert, [&] { return gehoert.staende >= 1; }));
        // Masked pings and pongs, all a page may send the view, cut anywhere.
        QRandomGenerator zufall(20270102);
        QByteArray strom;
        QList<QByteArray> pings;
        for (int i = 0; i < 150; ++i) {
            QByteArray nutzlast(zufall.bounded(126), Qt::Uninitialized);
            for (char &zeichen : nutzlast)
                zeichen = char(zufall.bounded(256));
            const bool ping = zufall.bounded(3) != 0;
            strom += clientRahmen(ping ? 0x89 : 0x8a, nutzlast, true, zufall.generate());
            if (ping)
                pings << nutzlast;
        }
        qint64 gesendet = 0;
        for (int stueck = 1; gesendet < strom.size(); ++stueck) {
            const qint64 laenge = zufall.bounded(4) == 0 ? 1 + zufall.bounded(3) : 1 + zufall.bounded(64);
            QVERIFY(roh.senden(strom.mid(gesendet, laenge), kWarteMs));
            gesendet += laenge;
            // Now and then the server reads what came so far, wherever that ends.
            if (stueck % 16 == 0) {
                const int vorher = gehoert.staende;
                QVERIFY(hoeren(roh, gehoert, [&] { return gehoert.staende > vorher; }));
            }
        }
        QVERIFY(hoeren(roh, gehoert, [&] { return gehoert.pongs.size() >= pings.size(); }));
        QCOMPARE(gehoert.pongs, pings);
        QCOMPARE(gehoert.schluss, -1);
        QVERIFY(!roh.geschlossen());
    }
};

QTEST_GUILESS_MAIN(TestNetz)
#include "tst_netz.moc"
