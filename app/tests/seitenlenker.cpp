// SPDX-License-Identifier: GPL-3.0-or-later
//
// Drives a page in a headless Chromium through its DevTools protocol, for the
// end-to-end tests of the network view: evaluates one JavaScript expression in
// the browser's first page and prints its value. A promise is waited for, so a
// test can wait inside the page for what it wants to see, and can leave a
// recorder there and fetch what it wrote down afterwards.
//
// usage: seitenlenker PROFILE-FOLDER SECONDS EXPRESSION
//
// PROFILE-FOLDER is the browser's --user-data-dir: started with
// --remote-debugging-port=0 it writes the port it chose and the browser's
// path into DevToolsActivePort there. Prints the value (a string as it is,
// anything else as JSON) and exits 0; exit 1 when the expression threw or its
// promise was rejected, 2 when the browser cannot be reached or gives no
// answer within SECONDS.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <cstdio>
#include <functional>
#include <map>

namespace {

class Lenker : public QObject
{
public:
    Lenker(const QString &ausdruck, QObject *eltern = nullptr) : QObject(eltern), m_ausdruck(ausdruck)
    {
        connect(&m_socket, &QWebSocket::connected, this, [this] { seiteSuchen(); });
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &Lenker::empfangen);
        connect(&m_socket, &QWebSocket::disconnected, this, [this] {
            if (!m_fertig)
                beenden(2,
                        QStringLiteral("the browser closed the connection: %1").arg(m_socket.closeReason()));
        });
        connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
            beenden(2, QStringLiteral("cannot reach the browser: %1").arg(m_socket.errorString()));
        });
    }

    void verbinden(const QUrl &url) { m_socket.open(url); }

    void beenden(int code, const QString &meldung)
    {
        if (m_fertig)
            return;
        m_fertig = true;
        if (!meldung.isEmpty())
            std::fprintf(stderr, "seitenlenker: %s\n", qUtf8Printable(meldung));
        m_socket.abort();
        QCoreApplication::exit(code);
    }

private:
    using Antwort = std::function<void(const QJsonObject &ergebnis)>;

    void senden(const QString &methode, const QJsonObject &parameter, Antwort antwort)
    {
        QJsonObject nachricht{{"id", ++m_id}, {"method", methode}, {"params", parameter}};
        if (!m_sitzung.isEmpty())
            nachricht.insert("sessionId", m_sitzung);
        m_antworten[m_id] = std::move(antwort);
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(nachricht).toJson(QJsonDocument::Compact)));
    }

    void empfangen(const QString &text)
    {
        const QJsonObject nachricht = QJsonDocument::fromJson(text.toUtf8()).object();
        // Events of the browser are of no interest here, only the answers.
        if (!nachricht.contains("id"))
            return;
        const auto eintrag = m_antworten.find(nachricht.value("id").toInt());
        if (eintrag == m_antworten.end())
            return;
        const Antwort antwort = std::move(eintrag->second);
        m_antworten.erase(eintrag);
        if (nachricht.contains("error")) {
            beenden(
                2,
                QStringLiteral("the browser refused: %1")
                    .arg(QString::fromUtf8(
                        QJsonDocument(nachricht.value("error").toObject()).toJson(QJsonDocument::Compact))));
            return;
        }
        antwort(nachricht.value("result").toObject());
    }

    void seiteSuchen()
    {
        senden("Target.getTargets", {}, [this](const QJsonObject &ergebnis) {
            for (const QJsonValue ziel : ergebnis.value("targetInfos").toArray()) {
                const QJsonObject info = ziel.toObject();
                if (info.value("type").toString() == QLatin1String("page")) {
                    anhaengen(info.value("targetId").toString());
                    return;
                }
            }
            beenden(2, QStringLiteral("the browser has no page open"));
        });
    }

    void anhaengen(const QString &ziel)
    {
        // One connection to the browser, the page's commands marked with its session.
        senden("Target.attachToTarget", {{"targetId", ziel}, {"flatten", true}},
               [this](const QJsonObject &ergebnis) {
                   m_sitzung = ergebnis.value("sessionId").toString();
                   auswerten();
               });
    }

    void auswerten()
    {
        senden("Runtime.evaluate",
               {{"expression", m_ausdruck}, {"returnByValue", true}, {"awaitPromise", true}},
               [this](const QJsonObject &ergebnis) {
                   if (ergebnis.contains("exceptionDetails")) {
                       const QJsonObject details = ergebnis.value("exceptionDetails").toObject();
                       const QString beschreibung =
                           details.value("exception").toObject().value("description").toString();
                       std::fprintf(stderr, "seitenlenker: the page threw: %s\n",
                                    qUtf8Printable(beschreibung.isEmpty() ? details.value("text").toString()
                                                                          : beschreibung));
                       beenden(1, QString());
                       return;
                   }
                   const QJsonValue wert = ergebnis.value("result").toObject().value("value");
                   QByteArray ausgabe;
                   if (wert.isString())
                       ausgabe = wert.toString().toUtf8();
                   else if (wert.isUndefined())
                       ausgabe = "undefined";
                   else
                       ausgabe =
                           QJsonDocument(QJsonArray{wert}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
                   std::fwrite(ausgabe.constData(), 1, static_cast<size_t>(ausgabe.size()), stdout);
                   std::fputc('\n', stdout);
                   std::fflush(stdout);
                   beenden(0, QString());
               });
    }

    QString m_ausdruck;
    QWebSocket m_socket;
    QString m_sitzung;
    int m_id = 0;
    std::map<int, Antwort> m_antworten;
    bool m_fertig = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication anwendung(argc, argv);
    const QStringList argumente = QCoreApplication::arguments();
    if (argumente.size() != 4) {
        std::fprintf(stderr, "usage: seitenlenker PROFILE-FOLDER SECONDS EXPRESSION\n");
        return 2;
    }
    QFile datei(argumente.at(1) + QStringLiteral("/DevToolsActivePort"));
    if (!datei.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "seitenlenker: no DevToolsActivePort in %s\n", qUtf8Printable(argumente.at(1)));
        return 2;
    }
    // The port on the first line, the browser's own path on the second.
    const QList<QByteArray> zeilen = datei.readAll().split('\n');
    bool zahl = false;
    const int port = zeilen.value(0).trimmed().toInt(&zahl);
    const QString pfad = QString::fromUtf8(zeilen.value(1).trimmed());
    if (!zahl || port <= 0 || !pfad.startsWith(QLatin1Char('/'))) {
        std::fprintf(stderr, "seitenlenker: DevToolsActivePort is not complete yet\n");
        return 2;
    }
    Lenker lenker(argumente.at(3));
    QTimer::singleShot(static_cast<int>(argumente.at(2).toDouble() * 1000), &lenker,
                       [&lenker] { lenker.beenden(2, QStringLiteral("no answer in time")); });
    lenker.verbinden(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(pfad)));
    return anwendung.exec();
}
