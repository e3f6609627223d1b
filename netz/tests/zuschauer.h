// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Many viewers of the network view's stream in one thread, as a hall full of
// screens looks to the program: each keeps what it received and when, for a
// test or a benchmark to judge afterwards. Receiving is kept cheap (a message
// the same as the last one is not parsed again), so that many clients on one
// thread still see each message close to when it arrived. They speak the
// stream's few frames themselves on plain sockets: so that, on the loopback,
// a few at a time come from addresses of their own (127.0.1.x), as a hall's
// screens come from machines of their own and the view lets one address
// take only a few places.

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class QJsonObject;
class QTcpSocket;

namespace netz {

/** The steady clock in nanoseconds, comparable across the threads of one process. */
std::int64_t jetztNs();

class Zuschauer : public QObject
{
    Q_OBJECT

public:
    /** One message as a client got it. */
    struct Empfang
    {
        std::int64_t zeitNs; ///< jetztNs() as it arrived
        std::uint64_t schritt;
        int stand; ///< index into staende()
    };

    Zuschauer(const QUrl &url, int anzahl, QObject *eltern = nullptr);
    ~Zuschauer() override;

    /** Opens all connections; alleDa() once each has got its first message. */
    void verbinden();

    /**
     * Opens one more connection, which the view must refuse: abgewiesen()
     * with its close code; -1 when it was let in (it got a message), 0 when
     * it was closed without a close frame, -2 when it was not even upgraded.
     */
    void einerZuviel();

    /** A state message as a line of staende(). */
    static QString zeile(const QJsonObject &objekt);

    /** What each client received, in order. */
    const std::vector<std::vector<Empfang>> &empfaenge() const { return m_empfaenge; }
    /** The states seen, one line each: text, colour, lights, phase, run, separated by tabs. */
    const QStringList &staende() const { return m_staende; }
    /** Clients that lost their connection before the end, with the close code they got. */
    const std::vector<std::pair<int, int>> &verluste() const { return m_verluste; }
    int angekommen() const { return m_angekommen; }

    /**
     * Writes everything compactly: a line "Z INDEX STATE" per state, then
     * "E CLIENT SCHRITT MICROSECONDS INDEX" per message, "V CLIENT CODE" per
     * lost connection; fields separated by tabs.
     */
    void schreiben(std::FILE *datei) const;

    /** Closes every connection without waiting; what was received is kept. */
    void trennen();

signals:
    void alleDa();
    void abgewiesen(int code);

private:
    void empfangen(int nummer, const QString &nachricht);
    /** Takes the whole frames off the front of @p puffer; false when the connection is to end. */
    bool rahmen(int nummer, QTcpSocket *socket, QByteArray &puffer, QByteArray &stueck);
    void verloren(int nummer, int code);

    QUrl m_url;
    int m_anzahl;
    std::vector<QTcpSocket *> m_sockets;
    /** Whether each client's loss is recorded already (a close frame, then its end). */
    std::vector<bool> m_gemeldet;
    std::vector<std::vector<Empfang>> m_empfaenge;
    std::vector<std::pair<int, int>> m_verluste;
    QStringList m_staende;
    /** The last message text and what it meant, so that a heartbeat costs a comparison. */
    QString m_letzte;
    Empfang m_letzterSinn{0, 0, -1};
    int m_angekommen = 0;
    bool m_ende = false;
    std::unique_ptr<QTcpSocket> m_zuviel;
};

} // namespace netz
