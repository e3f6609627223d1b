// SPDX-License-Identifier: GPL-3.0-or-later
//
// Stands in for the desktop's screen saver on a test's own session bus and
// writes every Inhibit and UnInhibit it gets, with the monotonic time, to a file.
//
// usage: bildschirmschoner_attrappe LOG-FILE

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <ctime>

#include <cstdio>

/** Milliseconds of the monotonic clock, the same in every process. */
qint64 jetztMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
class Bildschirmschoner : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit Bildschirmschoner(const QString &pfad) : m_log(pfad)
    {
        m_log.open(QIODevice::WriteOnly | QIODevice::Append);
    }

public slots:
    uint Inhibit(const QString &anwendung, const QString &grund)
    {
        schreiben(QStringLiteral("Inhibit %1 [%2] %3").arg(anwendung, grund).arg(++m_cookie));
        return m_cookie;
    }
    void UnInhibit(uint cookie) { schreiben(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    void schreiben(const QString &zeile)
    {
        m_log.write(QStringLiteral("%1 %2\n").arg(jetztMs()).arg(zeile).toUtf8());
        m_log.flush();
    }

    QFile m_log;
    uint m_cookie = 41;
};

int main(int argc, char **argv)
{
    QCoreApplication anwendung(argc, argv);
    if (argc != 2)
        return 2;
    Bildschirmschoner schoner(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &schoner,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "cannot register on the session bus\n");
        return 1;
    }
    return anwendung.exec();
}

#include "bildschirmschoner_attrappe.moc"
