// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include "platform/klang.h"
#include "platform/lauf.h"
#include "platform/wach.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <cerrno>
#include <unistd.h>

namespace platform {

Dienste::~Dienste() = default;

namespace {

/** The window a message box belongs to: the open modal dialog, else the active window of the program. */
QWidget *besitzer()
{
    if (QWidget *dialog = QApplication::activeModalWidget())
        return dialog;
    return QApplication::activeWindow();
}

class EchteDienste final : public Dienste
{
public:
    void Sleep(DWORD ms) override { pauseMitAntwort(ms); }

    void MessageBeep(UINT) override { m_klang.glocke(); }

    void sndPlaySoundA(const QByteArray &name, UINT) override
    {
        // Asynchronous either way; the sound layer gives the bell for what it cannot play.
        m_klang.datei(QFile::encodeName(findeKlang(ausCp1252(name))));
    }

    void ShellExecuteA(QWidget *, const QByteArray &verb, const QByteArray &datei, const QByteArray &,
                       const QByteArray &, int) override
    {
        if (verb == "open")
            QDesktopServices::openUrl(QUrl::fromUserInput(ausCp1252(datei)));
    }

    void boxZeigen(BoxArt art, const QString &titel, const QString &text) override
    {
        QString zeilen = text;
        zeilen.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QMessageBox::Icon symbol = art == BoxArt::Hinweis ? QMessageBox::NoIcon : QMessageBox::Critical;
        // Over the window it belongs to, so that no window manager puts it behind that window; before the
        // first window is shown it has none and is centred on the screen.
        QMessageBox box(symbol, titel, zeilen, QMessageBox::Ok, besitzer());
        // The texts quote what was typed: an entry "<b>5" must be shown as typed, not as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    void wachHalten(bool wach) override
    {
        // A run is about to sound its signals: the sound server is reached now,
        // not at the first tick.
        if (wach)
            m_klang.vorbereiten();
        m_wach.setzen(wach);
    }

private:
    Klang m_klang;
    Wach m_wach;
};

Dienste *&aktuell()
{
    static Dienste *dienste = nullptr;
    return dienste;
}

Dienste &dienste()
{
    Dienste *d = aktuell();
    return d ? *d : echteDienste();
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. Its five unassigned
// bytes keep their Latin-1 code points, as Windows itself maps them.
constexpr char16_t kCp1252Hoch[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

Dienste &echteDienste()
{
    static EchteDienste dienste;
    return dienste;
}

Dienste *setzeDienste(Dienste *neu)
{
    Dienste *alt = aktuell();
    aktuell() = neu;
    return alt;
}

void Sleep(DWORD ms)
{
    dienste().Sleep(ms);
}

void MessageBeep(UINT typ)
{
    dienste().MessageBeep(typ);
}

void sndPlaySoundA(const QByteArray &name, UINT flags)
{
    dienste().sndPlaySoundA(name, flags);
}

void ShellExecuteA(QWidget *fenster, const char *verb, const char *datei, const char *parameter,
                   const char *verzeichnis, int anzeige)
{
    dienste().ShellExecuteA(fenster, verb, datei, parameter, verzeichnis, anzeige);
}

void wachHalten(bool wach)
{
    dienste().wachHalten(wach);
}

void boxZeigen(BoxArt art, const QString &titel, const QString &text)
{
    dienste().boxZeigen(art, titel, text);
}

QByteArray GetCurrentDirectoryA()
{
    QByteArray puffer(4096, Qt::Uninitialized);
    while (::getcwd(puffer.data(), static_cast<size_t>(puffer.size())) == nullptr) {
        if (errno != ERANGE || puffer.size() > (1 << 20))
            return QByteArray();
        puffer.resize(puffer.size() * 2);
    }
    puffer.truncate(static_cast<qsizetype>(qstrlen(puffer.constData())));
    return puffer;
}

QString ausCp1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b <= 0x9F ? kCp1252Hoch[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray nachCp1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar zeichen : text) {
        const char16_t c = zeichen.unicode();
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = static_cast<char>(c);
        } else {
            for (int i = 0; i < 32; ++i) {
                if (kCp1252Hoch[i] == c) {
                    b = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        bytes.append(b);
    }
    return bytes;
}

QStringList klangOrdner()
{
    QStringList ordner;
    if (QCoreApplication::instance()) {
        const QString programm = QCoreApplication::applicationDirPath();
        // An installed tree, wherever its prefix is; then a build tree.
        ordner << QDir::cleanPath(programm + QStringLiteral("/" STOPPFINK_KLANG_VON_BIN));
        ordner << QDir::cleanPath(programm + QStringLiteral("/sounds"));
    }
    ordner << QStringLiteral(STOPPFINK_KLANG_ORDNER);
    ordner.removeDuplicates();
    return ordner;
}

QString findeKlang(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QFileInfo direkt(name);
    // Whatever the working directory holds under the name is the file meant, even when it cannot be
    // played (a FIFO, a folder): that gives the bell, not one of the program's own sounds.
    if (direkt.isAbsolute() || direkt.exists())
        return direkt.absoluteFilePath();
    for (const QString &ordner : klangOrdner()) {
        const QFileInfo kandidat(QDir(ordner), name);
        if (kandidat.isFile())
            return kandidat.absoluteFilePath();
    }
    return direkt.absoluteFilePath();
}

} // namespace platform
