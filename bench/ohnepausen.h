// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real services without the pauses: sounds and the screen saver as in the
// program, pauses returned at once so a benchmark measures the rest.

#include "platform/platform.h"

class OhnePausen : public platform::Dienste
{
public:
    void Sleep(platform::DWORD) override {}
    void MessageBeep(platform::UINT typ) override { platform::echteDienste().MessageBeep(typ); }
    void sndPlaySoundA(const QByteArray &name, platform::UINT flags) override
    {
        platform::echteDienste().sndPlaySoundA(name, flags);
    }
    void ShellExecuteA(QWidget *, const QByteArray &, const QByteArray &, const QByteArray &,
                       const QByteArray &, int) override
    {
    }
    void boxZeigen(platform::BoxArt, const QString &, const QString &) override {}
    void klangVorbereiten() override { platform::echteDienste().klangVorbereiten(); }
    void wachHalten(bool wach) override { platform::echteDienste().wachHalten(wach); }
};
