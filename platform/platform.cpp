// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include "platform/cp1252.h"
#include "platform/dienste/klang.h"
#include "platform/dienste/klangdatei.h"
#include "platform/dienste/wach.h"
#include "platform/lauf.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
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
            QDesktopServices::openUrl(QUrl::fromEncoded(datei));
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

    void klangVorbereiten() override { m_klang.vorbereiten(); }

    void wachHalten(bool wach) override { m_wach.setzen(wach); }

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
    // The address comes from the build configuration, as UTF-8, not in the code page of the program's texts.
    const QByteArray adresse = QUrl::fromUserInput(QString::fromUtf8(datei)).toEncoded();
    dienste().ShellExecuteA(fenster, verb, adresse, parameter, verzeichnis, anzeige);
}

void klangVorbereiten()
{
    dienste().klangVorbereiten();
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

} // namespace platform
