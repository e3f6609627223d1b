// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/tests/zuschauer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <chrono>

namespace netz {

// Runs many WebSocket clients on one event loop and keeps, for each, the arrival time, step and
// state index of its messages. verbinden() opens the sockets, whose signals carry a client number
// into empfangen(). That parses only a text that differs from the last one received by any client,
// since the cached meaning is shared by all. einerZuviel() makes its own raw connection and
// answers with one abgewiesen(). The record stays readable after trennen(), so schreiben() can
// follow it.
std::int64_t jetztNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Zuschauer::Zuschauer(const QUrl &url, int anzahl, QObject *eltern)
    : QObject(eltern), m_url(url), m_anzahl(anzahl), m_empfaenge(static_cast<std::size_t>(anzahl))
{
}

// The sockets are children, deleted only in ~QObject when the members here are gone; aborting now
// lets a disconnected handler still find m_ende and m_verluste.
Zuschauer::~Zuschauer()
{
    trennen();
}

namespace {

/** What one client may hold unread: far more than the view's messages. */
constexpr qsizetype kPufferGrenze = 1024 * 1024;

/** Viewers that share one address of the loopback, well within the view's limit per address. */
constexpr int kJeAdresse = 4;

QByteArray handschlag(const QUrl &url)
{
    return "GET " + url.path().toUtf8() + " HTTP/1.1\r\nHost: " + url.host().toUtf8() + ':' +
           QByteArray::number(url.port()) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

/** A client's frame: masked, as a client's must be. */
QByteArray maskiert(int opcode, const QByteArray &inhalt)
{
    QByteArray frame;
    frame += char(0x80 | opcode);
    frame += char(0x80 | inhalt.size());
    const quint32 maske = QRandomGenerator::global()->generate();
    char schluessel[4];
    for (int i = 0; i < 4; ++i)
        schluessel[i] = char(maske >> (8 * i));
    frame.append(schluessel, 4);
    for (qsizetype i = 0; i < inhalt.size(); ++i)
        frame += char(inhalt[i] ^ schluessel[i % 4]);
    return frame;
}

} // namespace

void Zuschauer::verbinden()
{
    const QHostAddress ziel(m_url.host());
    const bool schleife = ziel.protocol() == QAbstractSocket::IPv4Protocol && ziel.isLoopback();
    m_gemeldet.assign(static_cast<std::size_t>(m_anzahl), false);
    for (int nummer = 0; nummer < m_anzahl; ++nummer) {
        auto *socket = new QTcpSocket(this);
        m_sockets.push_back(socket);
        auto puffer = std::make_shared<QByteArray>();
        auto stueck = std::make_shared<QByteArray>();
        auto offen = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::connected, this, [this, socket] { socket->write(handschlag(m_url)); });
        connect(socket, &QTcpSocket::readyRead, this, [this, nummer, socket, puffer, stueck, offen] {
            *puffer += socket->readAll();
            if (puffer->size() > kPufferGrenze) {
                verloren(nummer, -3);
                socket->abort();
                return;
            }
            if (!*offen) {
                const auto kopfEnde = puffer->indexOf("\r\n\r\n");
                if (kopfEnde < 0)
                    return;
                if (!puffer->startsWith("HTTP/1.1 101")) {
                    verloren(nummer, -2);
                    socket->abort();
                    return;
                }
                puffer->remove(0, kopfEnde + 4);
                *offen = true;
            }
            if (!rahmen(nummer, socket, *puffer, *stueck))
                socket->abort();
        });
        // A connection that ends without a close frame, as Qt's client reports it.
        connect(socket, &QTcpSocket::disconnected, this, [this, nummer] { verloren(nummer, 1006); });
        if (schleife)
            socket->bind(QHostAddress(0x7F000100u + static_cast<quint32>(nummer / kJeAdresse)));
        socket->connectToHost(ziel, static_cast<quint16>(m_url.port()));
    }
}

bool Zuschauer::rahmen(int nummer, QTcpSocket *socket, QByteArray &puffer, QByteArray &stueck)
{
    for (;;) {
        if (puffer.size() < 2)
            return true;
        const auto kopf0 = static_cast<unsigned char>(puffer[0]);
        const auto kopf1 = static_cast<unsigned char>(puffer[1]);
        qsizetype kopf = 2;
        quint64 laenge = kopf1 & 0x7F;
        if (laenge == 126) {
            kopf = 4;
            if (puffer.size() < kopf)
                return true;
            laenge =
                quint64(static_cast<unsigned char>(puffer[2])) << 8 | static_cast<unsigned char>(puffer[3]);
        } else if (laenge == 127) {
            kopf = 10;
            if (puffer.size() < kopf)
                return true;
            laenge = 0;
            for (int i = 2; i < 10; ++i)
                laenge = laenge << 8 | static_cast<unsigned char>(puffer[i]);
        }
        // A server's frames are not masked; one that is, is no frame of the view's.
        if ((kopf1 & 0x80) || laenge > quint64(kPufferGrenze)) {
            verloren(nummer, -3);
            return false;
        }
        if (quint64(puffer.size() - kopf) < laenge)
            return true;
        const QByteArray inhalt = puffer.mid(kopf, static_cast<qsizetype>(laenge));
        puffer.remove(0, kopf + static_cast<qsizetype>(laenge));
        const bool letztes = kopf0 & 0x80;
        switch (kopf0 & 0x0F) {
        case 0x1:
            stueck = inhalt;
            if (letztes)
                empfangen(nummer, QString::fromUtf8(stueck));
            break;
        case 0x0:
            stueck += inhalt;
            if (letztes)
                empfangen(nummer, QString::fromUtf8(stueck));
            break;
        case 0x8:
            verloren(nummer, inhalt.size() >= 2 ? static_cast<unsigned char>(inhalt[0]) << 8 |
                                                      static_cast<unsigned char>(inhalt[1])
                                                : 1005);
            return false;
        case 0x9:
            socket->write(maskiert(0xA, inhalt));
            break;
        default:
            break;
        }
    }
}

void Zuschauer::verloren(int nummer, int code)
{
    const auto index = static_cast<std::size_t>(nummer);
    if (m_ende || m_gemeldet[index])
        return;
    m_gemeldet[index] = true;
    m_verluste.emplace_back(nummer, code);
}

void Zuschauer::einerZuviel()
{
    // Qt's own client takes only the close codes it knows and reports 1013
    // ("try again later", which browsers pass on) as a protocol error: this
    // one speaks the handshake itself and reads the close frame's code.
    m_zuviel = std::make_unique<QTcpSocket>();
    QTcpSocket *socket = m_zuviel.get();
    // Both are shared because the handlers below use them long after this function has returned.
    auto puffer = std::make_shared<QByteArray>();
    auto gemeldet = std::make_shared<bool>(false);
    const auto melden = [this, socket, gemeldet](int code) {
        // Only the first result counts. The flag must be set before abort(), which can emit
        // disconnected at once and so come back here with 0.
        if (*gemeldet)
            return;
        *gemeldet = true;
        socket->abort();
        emit abgewiesen(code);
    };
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        socket->write("GET " + m_url.path().toUtf8() + " HTTP/1.1\r\nHost: " + m_url.host().toUtf8() + ':' +
                      QByteArray::number(m_url.port()) +
                      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    });
    connect(socket, &QTcpSocket::readyRead, this, [socket, puffer, melden] {
        *puffer += socket->readAll();
        // TCP may split the answer anywhere, so each arrival is appended and the whole buffer
        // examined again from its start.
        const auto kopfEnde = puffer->indexOf("\r\n\r\n");
        if (kopfEnde < 0)
            return;
        if (!puffer->startsWith("HTTP/1.1 101"))
            return melden(-2);
        const QByteArray rahmen = puffer->mid(kopfEnde + 4);
        if (rahmen.size() < 2)
            return;
        // A server's frames are not masked: opcode, length, then the close code first.
        if ((rahmen[0] & 0x0F) != 0x8)
            return melden(-1);
        // The code is big-endian: 0x03 0xF5 gives 3 * 256 + 245 = 1013. A close frame without a
        // code waits here until disconnected reports 0.
        if (rahmen.size() >= 4)
            melden(static_cast<unsigned char>(rahmen[2]) << 8 | static_cast<unsigned char>(rahmen[3]));
    });
    connect(socket, &QTcpSocket::disconnected, this, [melden] { melden(0); });
    socket->connectToHost(m_url.host(), static_cast<quint16>(m_url.port()));
}

// Missing keys become empty fields and a missing "lauf" becomes 0, so an empty object still gives
// four tabs and a 0.
QString Zuschauer::zeile(const QJsonObject &objekt)
{
    QStringList lichter;
    for (const QJsonValue &licht : objekt.value(QStringLiteral("lichter")).toArray())
        lichter << licht.toString();
    return QStringList{
        objekt.value(QStringLiteral("text")).toString(), objekt.value(QStringLiteral("farbe")).toString(),
        lichter.join(QLatin1Char(',')), objekt.value(QStringLiteral("phase")).toString(),
        objekt.value(QStringLiteral("lauf")).toBool() ? QStringLiteral("1") : QStringLiteral("0")}
        .join(QLatin1Char('\t'));
}

void Zuschauer::empfangen(int nummer, const QString &nachricht)
{
    // Taken before any parsing, so the cost of a new message does not delay its own time.
    const std::int64_t zeit = jetztNs();
    if (nachricht != m_letzte) {
        m_letzte = nachricht;
        const QJsonObject objekt = QJsonDocument::fromJson(nachricht.toUtf8()).object();
        const QString stand = zeile(objekt);
        // States are only ever appended, so an index already stored in a record stays valid; a
        // state that returns gets its old index.
        int index = m_staende.indexOf(stand);
        if (index < 0) {
            index = static_cast<int>(m_staende.size());
            m_staende << stand;
        }
        // A message that is no state at all counts as step -1 and shows in the record.
        const QJsonValue schritt = objekt.value(QStringLiteral("schritt"));
        m_letzterSinn = {0, schritt.isDouble() ? static_cast<std::uint64_t>(schritt.toDouble()) : ~0ULL,
                         index};
    }
    auto &liste = m_empfaenge[static_cast<std::size_t>(nummer)];
    liste.push_back({zeit, m_letzterSinn.schritt, m_letzterSinn.stand});
    // A client's list has size 1 only once, so each client counts once and alleDa() comes with the
    // last one's first message.
    if (liste.size() == 1 && ++m_angekommen == m_anzahl)
        emit alleDa();
}

void Zuschauer::schreiben(std::FILE *datei) const
{
    for (int i = 0; i < m_staende.size(); ++i)
        std::fprintf(datei, "Z\t%d\t%s\n", i, qUtf8Printable(m_staende[i]));
    // The casts turn the step ~0 into -1, and the division drops the rest: 1234567 ns is written
    // as 1234.
    for (std::size_t nummer = 0; nummer < m_empfaenge.size(); ++nummer)
        for (const Empfang &empfang : m_empfaenge[nummer])
            std::fprintf(datei, "E\t%zu\t%lld\t%lld\t%d\n", nummer, static_cast<long long>(empfang.schritt),
                         static_cast<long long>(empfang.zeitNs / 1000), empfang.stand);
    for (const auto &[nummer, code] : m_verluste)
        std::fprintf(datei, "V\t%d\t%d\n", nummer, code);
}

void Zuschauer::trennen()
{
    m_ende = true;
    for (QTcpSocket *socket : m_sockets)
        socket->abort();
    if (m_zuviel)
        m_zuviel->abort();
}

} // namespace netz
