// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A backend for tests: records every pause, sound, shell call and message box
// and returns at once, so a whole run takes milliseconds.

#include "platform/cp1252.h"
#include "platform/platform.h"

#include <QList>
#include <QStringList>

#include <functional>

struct AufgezeichneteBox
{
    platform::BoxArt art;
    QString titel;
    QString text;
};

class Aufzeichner : public platform::Dienste
{
public:
    Aufzeichner() : m_vorher(platform::setzeDienste(this)) {}
    ~Aufzeichner() override { platform::setzeDienste(m_vorher); }
    Aufzeichner(const Aufzeichner &) = delete;
    Aufzeichner &operator=(const Aufzeichner &) = delete;

    /** Called at each pause, before it is recorded. */
    std::function<void(platform::DWORD)> beiPause;
    /** Called at each box, in place of showing it. */
    std::function<void(const AufgezeichneteBox &)> beiBox;

    /** "Sleep 950", "Beep 0", "Wav signal1.wav 1", "Shell open ADDRESS 5", "Wach an", in order. */
    QStringList aufrufe;
    QList<AufgezeichneteBox> boxen;

    void Sleep(platform::DWORD ms) override
    {
        if (beiPause)
            beiPause(ms);
        aufrufe << QStringLiteral("Sleep %1").arg(ms);
    }
    void MessageBeep(platform::UINT typ) override { aufrufe << QStringLiteral("Beep %1").arg(typ); }
    void sndPlaySoundA(const QByteArray &name, platform::UINT flags) override
    {
        aufrufe << QStringLiteral("Wav %1 %2").arg(platform::ausCp1252(name)).arg(flags);
    }
    void ShellExecuteA(QWidget *, const QByteArray &verb, const QByteArray &datei,
                       const QByteArray &parameter, const QByteArray &verzeichnis, int anzeige) override
    {
        aufrufe << QStringLiteral("Shell %1 %2 [%3] [%4] %5")
                       .arg(QString::fromLatin1(verb), QString::fromLatin1(datei),
                            QString::fromLatin1(parameter), QString::fromLatin1(verzeichnis))
                       .arg(anzeige);
    }
    void boxZeigen(platform::BoxArt art, const QString &titel, const QString &text) override
    {
        const AufgezeichneteBox box{art, titel, text};
        boxen << box;
        if (beiBox)
            beiBox(box);
    }

    /** How many calls had been recorded each time the sound server was to be reached. */
    QList<qsizetype> klangVorbereitet;
    void klangVorbereiten() override { klangVorbereitet << aufrufe.size(); }

    void wachHalten(bool wach) override { aufrufe << QStringLiteral("Wach %1").arg(wach ? "an" : "aus"); }

    /** The recorded calls that are pauses. */
    int pausen() const { return aufrufe.filter(QStringLiteral("Sleep ")).size(); }

private:
    platform::Dienste *m_vorher;
};
