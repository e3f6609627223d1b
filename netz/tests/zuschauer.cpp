// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/tests/zuschauer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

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

void Zuschauer::verbinden()
{
    for (int nummer = 0; nummer < m_anzahl; ++nummer) {
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_sockets.push_back(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, nummer](const QString &nachricht) { empfangen(nummer, nachricht); });
        connect(socket, &QWebSocket::disconnected, this, [this, nummer, socket] {
            if (!m_ende)
                m_verluste.emplace_back(nummer, static_cast<int>(socket->closeCode()));
        });
        socket->open(m_url);
    }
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
    // Set before the aborts, so that connections ended here are not recorded as lost.
    m_ende = true;
    for (QWebSocket *socket : m_sockets)
        socket->abort();
    if (m_zuviel)
        m_zuviel->abort();
}

} // namespace netz
