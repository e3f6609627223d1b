// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/ansicht.h"

#include "netz/hinweis.h"
#include "netz/rahmen.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace netz {

namespace {

constexpr auto kSeite = "/";
constexpr auto kZustand = "/zustand";
constexpr auto kStrom = "/strom";
constexpr auto kQr = "/qr";

/** The longest Host field taken for the address a page was reached by: a name of 253 and a port. */
constexpr int kHostLaenge = 253 + 6;

/** A connection as both ends see it: what identifies a page's socket once the stream took it over. */
using Gegenstelle = QPair<QString, quint16>;

Gegenstelle gegenstelle(const QHostAddress &adresse, quint16 port)
{
    return {adresse.toString(), port};
}

/** The name of the timer that bounds a connection's time until its next whole request. */
constexpr auto kFrist = "frist";

/** The longest frame, and message, a page may send: the view takes nothing, so any longer one is too long. */
constexpr qint64 kEingangGrenze = 1024;

/**
 * A client's connection. Once it carries a page's stream, Qt's WebSocket
 * reads only what this lets it see: the frame at the front of what came, once
 * it came whole and its head is good, one frame at a time. So each head is
 * looked at before Qt reads any of it, and a payload is only counted. The
 * first frame that is not good (unmasked, longer than the view takes) never
 * reaches Qt: the connection is closed with the close code for it, as a
 * server must.
 */
class Leitung : public QTcpSocket
{
public:
    using QTcpSocket::QTcpSocket;

    /**
     * The upgrade request on this connection is taken: after its head the
     * connection carries frames. Called while the HTTP server holds the
     * request in its transaction, before Qt's WebSocket server reads the head.
     * @return false if the client sent more before it had the answer (it must
     *         wait for it): such a stream is not taken
     */
    bool stromBeginnt()
    {
        const bool gehalten = isTransactionStarted();
        if (gehalten)
            rollbackTransaction();
        const QByteArray bisher = peek(QTcpSocket::bytesAvailable());
        if (gehalten) {
            startTransaction();
            read(bisher.size());
        }
        const qsizetype kopfEnde = bisher.indexOf("\r\n\r\n");
        if (kopfEnde < 0 || kopfEnde + 4 != bisher.size())
            return false;
        // The head itself is for Qt's WebSocket server to read.
        m_strom = true;
        m_frei = bisher.size();
        m_basis = bisher.size();
        return true;
    }

    /** Runs just before the connection is closed for a frame that was refused. */
    void vorSchluss(std::function<void()> tun) { m_vorSchluss = std::move(tun); }

    qint64 bytesAvailable() const override
    {
        const qint64 da = QTcpSocket::bytesAvailable();
        if (!m_strom)
            return da;
        // The request's head is read: from here on, frames.
        if (!m_laeuft && !isTransactionStarted() && m_basis - da >= m_frei)
            const_cast<Leitung *>(this)->anfangen();
        return m_frei > 0 ? std::clamp<qint64>(m_frei - (m_basis - da), 0, da) : 0;
    }

private:
    /** Looks at what comes whenever more came (after Qt's WebSocket saw that none of it is its yet). */
    void anfangen()
    {
        m_frei = 0;
        m_laeuft = true;
        connect(this, &QIODevice::readyRead, this, &Leitung::pruefen);
        // What came right behind the head.
        QMetaObject::invokeMethod(this, &Leitung::pruefen, Qt::QueuedConnection);
    }

    /** Gives Qt the frames that came whole, one by one, until one is not whole or not good. */
    void pruefen()
    {
        if (!m_laeuft || m_verworfen || m_pruefend)
            return;
        m_pruefend = true;
        while (state() == ConnectedState) {
            const qint64 da = QTcpSocket::bytesAvailable();
            if (m_frei > 0) {
                // Qt reads a frame it is given at once, whole and no more; had
                // it not, where the next one begins would be unknown.
                if (m_basis - da != m_frei) {
                    abort();
                    break;
                }
                m_frei = 0;
            }
            if (da < 2)
                break;
            char kopf[Rahmenkopf::kHoechstens];
            const qint64 gesehen = peek(kopf, std::min<qint64>(da, sizeof kopf));
            Rahmenkopf rahmen(kEingangGrenze);
            qint64 gelesen = 0;
            while (rahmen.fehlt() > 0 && gelesen < gesehen) {
                const int stueck = int(std::min<qint64>(rahmen.fehlt(), gesehen - gelesen));
                rahmen.lesen(kopf + gelesen, stueck);
                gelesen += stueck;
            }
            if (rahmen.urteil() != Rahmenkopf::Gut) {
                verwerfen(rahmen.urteil());
                break;
            }
            if (!rahmen.ganz() || quint64(da - rahmen.kopfLaenge()) < rahmen.laenge())
                break;
            m_frei = rahmen.kopfLaenge() + qint64(rahmen.laenge());
            m_basis = da;
            // Qt's WebSocket reads it now.
            Q_EMIT readyRead();
        }
        m_pruefend = false;
    }

    /** Closes the connection for the frame that was refused, once Qt's reading has returned. */
    void verwerfen(quint16 code)
    {
        m_verworfen = true;
        QMetaObject::invokeMethod(
            this,
            [this, code] {
                if (m_vorSchluss)
                    m_vorSchluss();
                if (state() != ConnectedState)
                    return;
                // A server's frames are not masked.
                const char schluss[] = {char(0x88), 2, char(code >> 8), char(code & 0xff)};
                write(schluss, sizeof schluss);
                disconnectFromHost();
                QTimer::singleShot(2000, this, [this] { abort(); });
            },
            Qt::QueuedConnection);
    }

    bool m_strom = false;
    bool m_laeuft = false;
    bool m_pruefend = false;
    bool m_verworfen = false;
    /** What Qt may read: m_frei bytes of the m_basis that were there when they were given. */
    qint64 m_frei = 0;
    qint64 m_basis = 0;
    std::function<void()> m_vorSchluss;
};

/**
 * Takes connections as they come and keeps their number and their time
 * bounded: one beyond the limit is closed at once; one that has not sent a
 * whole request within the time (a slow or silent client, a keep-alive left
 * open, one the HTTP parser gave up on) is closed, unless it became a page's
 * stream meanwhile.
 */
class Annahme : public QTcpServer
{
public:
    Annahme(const Grenzen &grenzen, QObject *eltern) : QTcpServer(eltern), m_grenzen(grenzen) {}

    /**
     * The stream took the connection of @p stelle over: it is timed by pings
     * from now on.
     * @return its socket, beneath the page's; nullptr if it is gone
     */
    Leitung *uebernommen(const Gegenstelle &stelle)
    {
        QTimer *frist = m_fristen.take(stelle);
        if (!frist)
            return nullptr;
        frist->stop();
        return dynamic_cast<Leitung *>(frist->parent());
    }

    /** A whole request came on @p socket: it has the time again for the next one. */
    static void angefragt(QTcpSocket *socket)
    {
        if (auto *frist = socket->findChild<QTimer *>(QLatin1String(kFrist), Qt::FindDirectChildrenOnly))
            frist->start();
    }

protected:
    void incomingConnection(qintptr deskriptor) override
    {
        auto *socket = new Leitung(this);
        if (!socket->setSocketDescriptor(deskriptor) || m_offen >= m_grenzen.verbindungen ||
            m_jeAdresse.value(socket->peerAddress()) >= m_grenzen.verbindungenJeAdresse) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++m_offen;
        const QHostAddress adresse = socket->peerAddress();
        ++m_jeAdresse[adresse];
        // The HTTP parser reads what arrives as it arrives: at most this much
        // waits in memory for it.
        socket->setReadBufferSize(16 * 1024);
        const Gegenstelle stelle = gegenstelle(socket->peerAddress(), socket->peerPort());
        auto *frist = new QTimer(socket);
        frist->setObjectName(QLatin1String(kFrist));
        frist->setSingleShot(true);
        frist->setInterval(m_grenzen.anfrageMs);
        // Closed and given back here, not left to the HTTP server: on a request
        // it cannot read, it lets go of the socket without closing it.
        connect(frist, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        m_fristen.insert(stelle, frist);
        // Counted by the timer, which goes with its socket: the HTTP server
        // disconnects every signal of a socket it gives up on, destroyed() too.
        connect(frist, &QObject::destroyed, this, [this, stelle, frist, adresse] {
            --m_offen;
            const auto eintrag = m_jeAdresse.find(adresse);
            if (eintrag != m_jeAdresse.end() && --*eintrag <= 0)
                m_jeAdresse.erase(eintrag);
            if (m_fristen.value(stelle) == frist)
                m_fristen.remove(stelle);
        });
        frist->start();
        addPendingConnection(socket);
    }

private:
    Grenzen m_grenzen;
    int m_offen = 0;
    /** Open connections by the client's address, only of addresses that have one. */
    QHash<QHostAddress, int> m_jeAdresse;
    QHash<Gegenstelle, QTimer *> m_fristen;
};

/** Set on the view's thread: what is logged there is what clients made happen. */
thread_local bool t_ansichtsFaden = false;

/**
 * Keeps the warnings a flood of bad clients makes Qt write (a line for every
 * request) from flooding standard error: the first of a while goes out as
 * it is, then a count of those left out. The program's own messages, from
 * its other threads, pass untouched.
 */
struct Bremse
{
    QMutex sperre;
    QtMessageHandler vorher = nullptr;
    int nutzer = 0;
    qint64 fensterMs = 0;
    QElapsedTimer fenster;
    qint64 unterdrueckt = 0;
};

Bremse &bremse()
{
    static Bremse b;
    return b;
}

void weitergeben(QtMessageHandler vorher, QtMsgType typ, const QMessageLogContext &kontext,
                 const QString &text)
{
    if (vorher)
        vorher(typ, kontext, text);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(typ, kontext, text)));
}

QString zusammenfassung(qint64 anzahl)
{
    return QStringLiteral("Netzansicht: %1 weitere Warnungen über Verbindungen ausgelassen").arg(anzahl);
}

void bremsen(QtMsgType typ, const QMessageLogContext &kontext, const QString &text)
{
    Bremse &b = bremse();
    QtMessageHandler vorher = nullptr;
    qint64 ausgelassen = 0;
    bool durch = true;
    {
        QMutexLocker halten(&b.sperre);
        vorher = b.vorher;
        if (t_ansichtsFaden && typ != QtFatalMsg) {
            if (b.fenster.isValid() && b.fenster.elapsed() < b.fensterMs) {
                ++b.unterdrueckt;
                durch = false;
            } else {
                ausgelassen = std::exchange(b.unterdrueckt, 0);
                b.fenster.start();
            }
        }
    }
    if (ausgelassen > 0)
        weitergeben(vorher, QtWarningMsg, QMessageLogContext(), zusammenfassung(ausgelassen));
    if (durch)
        weitergeben(vorher, typ, kontext, text);
}

// Views start and end on the program's main thread. Qt's handler is swapped
// outside the lock: a message on its way holds Qt's lock, then wants this one.
void bremseAn(int fensterMs)
{
    Bremse &b = bremse();
    {
        QMutexLocker halten(&b.sperre);
        if (b.nutzer++ > 0)
            return;
        b.fensterMs = fensterMs;
    }
    const QtMessageHandler vorher = qInstallMessageHandler(bremsen);
    QMutexLocker halten(&b.sperre);
    b.vorher = vorher;
}

/** The last view gone: what was left out is counted, and the handler before comes back. */
void bremseAus()
{
    Bremse &b = bremse();
    QtMessageHandler vorher = nullptr;
    qint64 ausgelassen = 0;
    {
        QMutexLocker halten(&b.sperre);
        if (--b.nutzer > 0)
            return;
        vorher = b.vorher;
        ausgelassen = std::exchange(b.unterdrueckt, 0);
        b.fenster.invalidate();
    }
    const QtMessageHandler oben = qInstallMessageHandler(vorher);
    // One installed over ours stays.
    if (oben != bremsen)
        qInstallMessageHandler(oben);
    if (ausgelassen > 0)
        weitergeben(vorher, QtWarningMsg, QMessageLogContext(), zusammenfassung(ausgelassen));
}

/** Whether @p name is a host name of labels of letters, digits and inner hyphens, or an IPv4 address. */
bool hostName(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > 253)
        return false;
    const QList<QByteArray> teile = name.split('.');
    for (int i = 0; i < teile.size(); ++i) {
        const QByteArray &teil = teile[i];
        // A trailing dot (the root) is allowed, an empty label elsewhere not.
        if (teil.isEmpty() && i == teile.size() - 1 && i > 0)
            continue;
        if (teil.isEmpty() || teil.size() > 63 || teil.startsWith('-') || teil.endsWith('-'))
            return false;
        for (const char zeichen : teil)
            if (!((zeichen >= 'a' && zeichen <= 'z') || (zeichen >= '0' && zeichen <= '9') || zeichen == '-'))
                return false;
    }
    return true;
}

} // namespace

QString hostAusKopf(const QByteArray &kopf)
{
    if (kopf.isEmpty() || kopf.size() > kHostLaenge)
        return {};
    const QByteArray host = kopf.toLower();
    QByteArray name = host;
    QByteArray port;
    if (host.startsWith('[')) {
        // An IPv6 address in brackets, as a URL writes it; no scope: a URL has none.
        const int zu = host.indexOf(']');
        if (zu < 0)
            return {};
        const QByteArray innen = host.mid(1, zu - 1);
        if (innen.isEmpty() || innen.contains('%') || !std::all_of(innen.cbegin(), innen.cend(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
            }))
            return {};
        QHostAddress adresse;
        if (!adresse.setAddress(QString::fromLatin1(innen)) ||
            adresse.protocol() != QAbstractSocket::IPv6Protocol)
            return {};
        name = host.left(zu + 1);
        const QByteArray rest = host.mid(zu + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':'))
                return {};
            port = rest.mid(1);
            if (port.isEmpty())
                return {};
        }
    } else {
        const int doppelpunkt = host.indexOf(':');
        if (doppelpunkt >= 0) {
            name = host.left(doppelpunkt);
            port = host.mid(doppelpunkt + 1);
            if (port.isEmpty())
                return {};
        }
        if (!hostName(name))
            return {};
    }
    if (!port.isEmpty()) {
        if (port.size() > 5 ||
            !std::all_of(port.cbegin(), port.cend(), [](char c) { return c >= '0' && c <= '9'; }) ||
            port.toInt() > 65535)
            return {};
    }
    return QString::fromLatin1(host);
}

QByteArray qrJson(const QString &adresse)
{
    QJsonArray zeilen;
    for (const QString &zeile : Hinweis::qrZeilen(adresse))
        zeilen.append(zeile);
    return QJsonDocument(
               QJsonObject{{QStringLiteral("adresse"), adresse}, {QStringLiteral("zeilen"), zeilen}})
        .toJson(QJsonDocument::Compact);
}

namespace {

QByteArray seite()
{
    // Built into the program: a request reads no file.
    QFile datei(QStringLiteral(":/netz/ansicht.html"));
    datei.open(QIODevice::ReadOnly);
    return datei.readAll();
}

} // namespace

/** Everything that lives on the view's thread. */
class Dienst : public QAbstractHttpServer
{
public:
    /**
     * @p eigene: the address for a request that names none of its own.
     * @p melden: hears, on this thread, how many pages watch whenever that changes.
     */
    Dienst(const Grenzen &grenzen, std::function<void(int)> melden)
        : m_grenzen(grenzen), m_seite(seite()), m_melden(std::move(melden))
    {
        m_json = alsJson(m_stand, 0);
        connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &Dienst::neueSeiten);
        m_puls.setInterval(m_grenzen.pulsMs);
        connect(&m_puls, &QTimer::timeout, this, &Dienst::senden);
        // Often enough that a page answering every ping is never taken for silent.
        m_ping.setInterval(std::max(1, m_grenzen.stilleMs / 3));
        connect(&m_ping, &QTimer::timeout, this, &Dienst::pingen);
    }

    ~Dienst() override
    {
        // The pages hear the program go away, as far as that goes out at once; nothing waits for them.
        for (QWebSocket *seite : findChildren<QWebSocket *>(QString(), Qt::FindDirectChildrenOnly)) {
            seite->disconnect(this);
            seite->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("Stoppfink endet"));
            seite->flush();
            seite->abort();
        }
    }

    bool binden(const Ort &ort, QString *fehler, quint16 *port)
    {
        auto *annahme = new Annahme(m_grenzen, this);
        // The queue of connections the kernel holds for us is bounded too.
        annahme->setMaxPendingConnections(64);
        if (!annahme->listen(hostAdresse(ort), ort.port)) {
            *fehler = bindeFehler(*annahme, ort);
            delete annahme;
            return false;
        }
        m_annahme = annahme;
        bind(annahme);
        *port = annahme->serverPort();
        m_puls.start();
        m_ping.start();
        return true;
    }

    /** The view's first address, for a request whose Host field is none: set once bound. */
    void eigeneAdresse(const QString &adresse) { m_eigene = adresse; }

    void zeigen(const Stand &stand)
    {
        if (stand == m_stand)
            return;
        m_stand = stand;
        m_json = alsJson(m_stand, ++m_schritt);
        senden();
    }

protected:
    bool handleRequest(const QHttpServerRequest &anfrage, QTcpSocket *socket) override
    {
        // Only whole requests come here: the connection may carry the next one, within the time again.
        Annahme::angefragt(socket);
        if (!kopfLesbar(anfrage)) {
            auto antwort = makeResponder(anfrage, socket);
            antwort.write(QByteArrayLiteral("Ungültige Anfrage\n"),
                          {{"Content-Type", "text/plain; charset=utf-8"}, {"Connection", "close"}},
                          QHttpServerResponder::StatusCode::BadRequest);
            socket->disconnectFromHost();
            return true;
        }
        if (anfrage.method() != QHttpServerRequest::Method::Get &&
            anfrage.method() != QHttpServerRequest::Method::Head)
            return false;
        // A client that sends request after request and reads no answer would
        // have them pile up here without end.
        if (socket->bytesToWrite() > m_grenzen.rueckstau) {
            socket->abort();
            return true;
        }
        const QString pfad = anfrage.url().path();
        if (pfad == QLatin1String(kStrom) && anfrage.method() == QHttpServerRequest::Method::Get) {
            // True hands the connection to the stream; a plain GET of it finds nothing.
            if (anfrage.value(QByteArrayLiteral("Upgrade"))
                    .compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) != 0)
                return false;
            auto *leitung = dynamic_cast<Leitung *>(socket);
            return leitung && leitung->stromBeginnt();
        }
        // Only the stream upgrades: elsewhere an upgrade is as unknown as any
        // other path (answered here, its connection would be handed to the
        // WebSocket server all the same).
        if (webSocketAnfrage(anfrage))
            return false;
        if (pfad == QLatin1String(kSeite)) {
            antworten(anfrage, socket, m_seite, "text/html; charset=utf-8");
            return true;
        }
        if (pfad == QLatin1String(kZustand)) {
            antworten(anfrage, socket, m_json, "application/json");
            return true;
        }
        if (pfad == QLatin1String(kQr)) {
            // The address the page was reached by, so that a phone gets there
            // the same way; a Host field that is no host only ever gives the
            // view's own.
            const QString host = hostAusKopf(anfrage.value(QByteArrayLiteral("Host")));
            antworten(anfrage, socket,
                      qrJson(host.isEmpty() ? m_eigene : QStringLiteral("http://%1/").arg(host)),
                      "application/json");
            return true;
        }
        return false;
    }

    void missingHandler(const QHttpServerRequest &anfrage, QTcpSocket *socket) override
    {
        schreiben(anfrage, socket, QHttpServerResponder::StatusCode::NotFound,
                  QByteArrayLiteral("Nicht gefunden\n"),
                  {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}});
    }

private:
    /**
     * Whether the request's header fields are well-formed where the parser lets
     * things through: no control characters (a NUL) in a field, a length that is
     * a number.
     */
    static bool kopfLesbar(const QHttpServerRequest &anfrage)
    {
        for (const auto &[name, wert] : anfrage.headers()) {
            for (const QByteArray *teil : {&name, &wert})
                for (const char zeichen : *teil)
                    if ((static_cast<unsigned char>(zeichen) < 0x20 && zeichen != '\t') || zeichen == 0x7f)
                        return false;
            if (name.compare(QByteArrayLiteral("Content-Length"), Qt::CaseInsensitive) == 0 &&
                (wert.isEmpty() ||
                 !std::all_of(wert.cbegin(), wert.cend(), [](char c) { return c >= '0' && c <= '9'; })))
                return false;
        }
        return true;
    }

    static void antworten(const QHttpServerRequest &anfrage, QTcpSocket *socket, const QByteArray &inhalt,
                          const QByteArray &art)
    {
        // The page may run its own script and talk to this program, nothing else.
        schreiben(anfrage, socket, QHttpServerResponder::StatusCode::Ok, inhalt,
                  {{"Content-Type", art},
                   {"Cache-Control", "no-store"},
                   {"X-Content-Type-Options", "nosniff"},
                   {"Content-Security-Policy", "default-src 'none'; script-src 'unsafe-inline'; "
                                               "style-src 'unsafe-inline'; connect-src 'self'; "
                                               "frame-ancestors 'none'"},
                   {"Access-Control-Allow-Origin", "*"}});
    }

    /**
     * The response with its length; to a HEAD only its head, the same as a
     * GET's. A client that asked for the connection to end has it closed
     * once the response is out.
     */
    static void schreiben(const QHttpServerRequest &anfrage, QTcpSocket *socket,
                          QHttpServerResponder::StatusCode status, const QByteArray &inhalt,
                          QHttpServerResponder::HeaderList kopf)
    {
        const bool schluss = schlussVerlangt(anfrage);
        auto antwort = makeResponder(anfrage, socket);
        antwort.writeStatusLine(status);
        antwort.writeHeaders(kopf);
        antwort.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(inhalt.size()));
        if (schluss)
            antwort.writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
        antwort.writeBody(anfrage.method() == QHttpServerRequest::Method::Head ? QByteArray() : inhalt);
        if (schluss)
            socket->disconnectFromHost();
    }

    /** Whether the request's Connection field holds "close". */
    static bool schlussVerlangt(const QHttpServerRequest &anfrage)
    {
        const QList<QByteArray> verbindung = anfrage.value("connection").toLower().split(',');
        return std::any_of(verbindung.cbegin(), verbindung.cend(),
                           [](const QByteArray &wert) { return wert.trimmed() == "close"; });
    }

    /** What the HTTP parser takes for an upgrade to a WebSocket: answered here, it would go unanswered. */
    static bool webSocketAnfrage(const QHttpServerRequest &anfrage)
    {
        const QList<QByteArray> verbindung = anfrage.value("connection").toLower().split(',');
        return anfrage.value("upgrade").trimmed().compare("websocket", Qt::CaseInsensitive) == 0 &&
               std::any_of(verbindung.cbegin(), verbindung.cend(),
                           [](const QByteArray &wert) { return wert.trimmed() == "upgrade"; });
    }

    static QString bindeFehler(const QTcpServer &annahme, const Ort &ort)
    {
        const QHostAddress adresse = hostAdresse(ort);
        const QString wo = adresse == QHostAddress(QHostAddress::Any)
                               ? QStringLiteral("Port %1").arg(ort.port)
                               : QStringLiteral("%1, Port %2").arg(adresse.toString()).arg(ort.port);
        switch (annahme.serverError()) {
        case QAbstractSocket::AddressInUseError:
            return QStringLiteral("%1 ist schon belegt.").arg(wo);
        case QAbstractSocket::SocketAddressNotAvailableError:
            return QStringLiteral("Die Adresse %1 gehört nicht zu diesem Rechner.").arg(adresse.toString());
        case QAbstractSocket::SocketAccessError:
            return QStringLiteral("%1 darf dieses Programm nicht öffnen (Ports unter 1024 sind dem System "
                                  "vorbehalten).")
                .arg(wo);
        default:
            return QStringLiteral("%1 lässt sich nicht öffnen (%2).").arg(wo, annahme.errorString());
        }
    }

    void neueSeiten()
    {
        while (hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> neu = nextPendingWebSocketConnection();
            if (!neu)
                continue;
            QWebSocket *seite = neu.release();
            seite->setParent(this);
            Leitung *leitung =
                m_annahme ? m_annahme->uebernommen(gegenstelle(seite->peerAddress(), seite->peerPort()))
                          : nullptr;
            // A frame a client must not send: its socket closes the connection itself.
            if (leitung)
                leitung->vorSchluss([this, seite = QPointer<QWebSocket>(seite)] {
                    if (!seite)
                        return;
                    vergessen(seite);
                    disconnect(seite, &QWebSocket::textMessageReceived, this, nullptr);
                    disconnect(seite, &QWebSocket::binaryMessageReceived, this, nullptr);
                });
            // However a page goes, its socket goes with it.
            connect(seite, &QWebSocket::disconnected, this, [this, seite] {
                vergessen(seite);
                seite->deleteLater();
            });
            if (seite->requestUrl().path() != QLatin1String(kStrom)) {
                abweisen(seite, QWebSocketProtocol::CloseCodePolicyViolated,
                         QStringLiteral("Unbekannter Pfad"));
                continue;
            }
            if (m_seiten.size() >= m_grenzen.zuschauer) {
                // The page tries again later by itself.
                abweisen(seite, QWebSocketProtocol::CloseCode(1013), QStringLiteral("Zu viele Zuschauer"));
                continue;
            }
            // So that one machine cannot take every place from the others.
            if (m_jeAdresse.value(seite->peerAddress()) >= m_grenzen.zuschauerJeAdresse) {
                abweisen(seite, QWebSocketProtocol::CloseCode(1013),
                         QStringLiteral("Zu viele Zuschauer von dieser Adresse"));
                continue;
            }
            // The view only sends: a page has nothing to say, and one that talks is closed.
            seite->setMaxAllowedIncomingFrameSize(kEingangGrenze);
            seite->setMaxAllowedIncomingMessageSize(kEingangGrenze);
            const auto redet = [this, seite] {
                abweisen(seite, QWebSocketProtocol::CloseCodeDatatypeNotSupported,
                         QStringLiteral("Die Ansicht nimmt nichts an"));
            };
            connect(seite, &QWebSocket::textMessageReceived, this, redet);
            connect(seite, &QWebSocket::binaryMessageReceived, this, redet);
            m_stille[seite].start();
            connect(seite, &QWebSocket::pong, this, [this, seite] {
                const auto uhr = m_stille.find(seite);
                if (uhr != m_stille.end())
                    uhr->restart();
            });
            m_seiten.append(seite);
            m_adressen.insert(seite, seite->peerAddress());
            ++m_jeAdresse[seite->peerAddress()];
            zaehlen();
            // What comes in may be answered at once (a ping by its pong, Qt's
            // doing): looked at once the page has read it, so that a client
            // that sends and never reads is dropped as soon as its answers
            // pile up, not only at the next heartbeat.
            if (leitung)
                connect(
                    leitung, &QIODevice::readyRead, seite, [this, seite] { schreibenPruefen(seite); },
                    Qt::QueuedConnection);
            // The current state at once: a page that comes back shows it without waiting for a step.
            seite->sendTextMessage(QString::fromUtf8(m_json));
            schreibenPruefen(seite);
        }
    }

    /** Drops @p seite if more waits to go to it than the bound; true if so. */
    bool schreibenPruefen(QWebSocket *seite)
    {
        if (seite->bytesToWrite() <= m_grenzen.rueckstau || !m_seiten.contains(seite))
            return false;
        fallenLassen(seite);
        return true;
    }

    /** Closes a page with a reason; one that does not answer the close is not waited for. */
    void abweisen(QWebSocket *seite, QWebSocketProtocol::CloseCode code, const QString &grund)
    {
        vergessen(seite);
        disconnect(seite, &QWebSocket::textMessageReceived, this, nullptr);
        disconnect(seite, &QWebSocket::binaryMessageReceived, this, nullptr);
        seite->close(code, grund);
        QTimer::singleShot(2000, seite, [seite] {
            seite->abort();
            seite->deleteLater();
        });
    }

    void fallenLassen(QWebSocket *seite)
    {
        vergessen(seite);
        seite->abort();
        seite->deleteLater();
    }

    /** The page no longer counts and hears nothing more; its socket is gone soon after. */
    void vergessen(QWebSocket *seite)
    {
        // By the address it came from: a closed socket no longer knows it.
        if (m_seiten.removeOne(seite)) {
            const auto eintrag = m_jeAdresse.find(m_adressen.take(seite));
            if (eintrag != m_jeAdresse.end() && --*eintrag <= 0)
                m_jeAdresse.erase(eintrag);
            zaehlen();
        }
        m_stille.remove(seite);
    }

    /** Tells how many pages watch, if that changed since last told. */
    void zaehlen()
    {
        const int anzahl = int(m_seiten.size());
        if (anzahl == m_gezaehlt)
            return;
        m_gezaehlt = anzahl;
        if (m_melden)
            m_melden(anzahl);
    }

    void senden()
    {
        const QString text = QString::fromUtf8(m_json);
        const QList<QWebSocket *> seiten = m_seiten;
        for (QWebSocket *seite : seiten) {
            // A page that cannot keep up is dropped, not buffered for without end.
            if (schreibenPruefen(seite))
                continue;
            seite->sendTextMessage(text);
            schreibenPruefen(seite);
        }
    }

    void pingen()
    {
        // A connection that no longer answers (a cable pulled, a phone asleep)
        // is closed; the others hear from us, so a page sees when we are gone.
        const QList<QWebSocket *> seiten = m_seiten;
        for (QWebSocket *seite : seiten) {
            const auto uhr = m_stille.constFind(seite);
            if (uhr != m_stille.cend() && uhr->elapsed() > m_grenzen.stilleMs)
                fallenLassen(seite);
            else if (!schreibenPruefen(seite))
                seite->ping();
        }
    }

    Grenzen m_grenzen;
    QByteArray m_seite;
    Stand m_stand;
    std::uint64_t m_schritt = 0;
    QByteArray m_json;
    QPointer<Annahme> m_annahme;
    QList<QWebSocket *> m_seiten;
    /** The pages of m_seiten by their client's address. */
    QHash<QHostAddress, int> m_jeAdresse;
    QHash<QWebSocket *, QHostAddress> m_adressen;
    QHash<QWebSocket *, QElapsedTimer> m_stille;
    QTimer m_puls;
    QTimer m_ping;
    QString m_eigene;
    std::function<void(int)> m_melden;
    int m_gezaehlt = 0;
};

QHostAddress hostAdresse(const Ort &ort)
{
    return ort.adresse.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(ort.adresse);
}

NetzAnsicht::NetzAnsicht(const Ort &ort, const Grenzen &grenzen) : m_ort(ort), m_grenzen(grenzen) {}

NetzAnsicht::~NetzAnsicht()
{
    if (!m_faden)
        return;
    // Deleted on its own thread as the thread ends.
    if (m_dienst)
        m_dienst->deleteLater();
    m_faden->quit();
    m_faden->wait();
    bremseAus();
}

bool NetzAnsicht::starten(QString *fehler)
{
    bremseAn(m_grenzen.meldungMs);
    m_faden = std::make_unique<QThread>();
    m_faden->setObjectName(QStringLiteral("Netzansicht"));
    m_faden->start();
    bool gebunden = false;
    // Built on its thread, so that its sockets and timers belong there.
    auto *helfer = new QObject;
    helfer->moveToThread(m_faden.get());
    QMetaObject::invokeMethod(
        helfer,
        [&] {
            t_ansichtsFaden = true;
            // The number goes to this object's thread, the window's, by a
            // queued call: posted events for an object that is gone are
            // dropped with it, and the thread has ended before it goes.
            auto dienst = std::make_unique<Dienst>(m_grenzen, [this](int anzahl) {
                QMetaObject::invokeMethod(
                    this, [this, anzahl] { zuschauerGezaehlt(anzahl); }, Qt::QueuedConnection);
            });
            gebunden = dienst->binden(m_ort, fehler, &m_port);
            if (gebunden) {
                dienst->eigeneAdresse(adressen().value(0));
                m_dienst = dienst.release();
            }
            delete helfer;
        },
        Qt::BlockingQueuedConnection);
    if (!gebunden) {
        m_faden->quit();
        m_faden->wait();
        m_faden.reset();
        bremseAus();
    }
    return gebunden;
}

QStringList NetzAnsicht::adressen() const
{
    const auto adresseText = [this](const QHostAddress &adresse) {
        const QString host = adresse.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(adresse.toString())
                                 : adresse.toString();
        return QStringLiteral("http://%1:%2/").arg(host).arg(m_port);
    };
    const QHostAddress ort = hostAdresse(m_ort);
    if (ort != QHostAddress(QHostAddress::Any) && ort != QHostAddress(QHostAddress::AnyIPv4) &&
        ort != QHostAddress(QHostAddress::AnyIPv6))
        return {adresseText(ort)};
    // IPv4 first (easiest to type), then IPv6 with a global scope; the loopback last.
    QList<QHostAddress> v4, v6;
    for (const QNetworkInterface &schnittstelle : QNetworkInterface::allInterfaces()) {
        const auto merkmale = schnittstelle.flags();
        if (!(merkmale & QNetworkInterface::IsUp) || !(merkmale & QNetworkInterface::IsRunning) ||
            (merkmale & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &eintrag : schnittstelle.addressEntries()) {
            const QHostAddress adresse = eintrag.ip();
            if (adresse.protocol() == QAbstractSocket::IPv4Protocol &&
                ort != QHostAddress(QHostAddress::AnyIPv6))
                v4 << adresse;
            else if (adresse.protocol() == QAbstractSocket::IPv6Protocol &&
                     ort != QHostAddress(QHostAddress::AnyIPv4) && !adresse.isLinkLocal())
                v6 << adresse;
        }
    }
    QStringList liste;
    for (const QHostAddress &adresse : std::as_const(v4))
        liste << adresseText(adresse);
    for (const QHostAddress &adresse : std::as_const(v6))
        liste << adresseText(adresse);
    liste << adresseText(ort == QHostAddress(QHostAddress::AnyIPv6)
                             ? QHostAddress(QHostAddress::LocalHostIPv6)
                             : QHostAddress(QHostAddress::LocalHost));
    return liste;
}

void NetzAnsicht::zuschauerFolgen(std::function<void(int)> melden)
{
    m_folgen = std::move(melden);
    if (m_folgen)
        m_folgen(m_zuschauer);
}

void NetzAnsicht::zuschauerGezaehlt(int anzahl)
{
    m_zuschauer = anzahl;
    if (m_folgen)
        m_folgen(anzahl);
}

void NetzAnsicht::zeigen(const Stand &stand)
{
    if (!m_dienst)
        return;
    Dienst *dienst = m_dienst;
    QMetaObject::invokeMethod(
        dienst, [dienst, stand] { dienst->zeigen(stand); }, Qt::QueuedConnection);
}

} // namespace netz
