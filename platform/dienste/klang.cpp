// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dienste/klang.h"

#include <canberra.h>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

namespace {

// libcanberra and the codecs it pulls in are opened at the first sound, not
// at start-up: a clock that stays silent should not pay for them.
struct Canberra
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_cancel) cancel = nullptr;
    decltype(&ca_context_open) open = nullptr;

    static const Canberra *laden()
    {
        static const Canberra geladen = [] {
            Canberra c;
            void *bibliothek = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!bibliothek)
                return c;
            c.create = reinterpret_cast<decltype(create)>(dlsym(bibliothek, "ca_context_create"));
            c.destroy = reinterpret_cast<decltype(destroy)>(dlsym(bibliothek, "ca_context_destroy"));
            c.changeProps =
                reinterpret_cast<decltype(changeProps)>(dlsym(bibliothek, "ca_context_change_props"));
            c.play = reinterpret_cast<decltype(play)>(dlsym(bibliothek, "ca_context_play"));
            c.cancel = reinterpret_cast<decltype(cancel)>(dlsym(bibliothek, "ca_context_cancel"));
            c.open = reinterpret_cast<decltype(open)>(dlsym(bibliothek, "ca_context_open"));
            if (!c.create || !c.destroy || !c.changeProps || !c.play || !c.cancel || !c.open)
                c = Canberra();
            return c;
        }();
        return geladen.play ? &geladen : nullptr;
    }
};

class CanberraAusgabe final : public KlangAusgabe
{
public:
    ~CanberraAusgabe() override
    {
        if (m_kontext)
            Canberra::laden()->destroy(m_kontext);
    }

    void abbrechen(std::uint32_t id) override
    {
        // Without a context nothing has been played that could still sound.
        if (m_kontext)
            Canberra::laden()->cancel(m_kontext, id);
    }

    bool glocke(std::uint32_t id) override
    {
        ca_context *k = kontext();
        return k && Canberra::laden()->play(k, id, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                                            "Signal", nullptr) == CA_SUCCESS;
    }

    bool datei(std::uint32_t id, const QByteArray &pfad) override
    {
        ca_context *k = kontext();
        // Never cached: a file replaced on disk must be heard as it is now.
        return k && Canberra::laden()->play(k, id, CA_PROP_MEDIA_FILENAME, pfad.constData(),
                                            CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr) == CA_SUCCESS;
    }

    void vorbereiten() override
    {
        // Opening the driver connects to the server; the first sound of a run
        // would otherwise pay for it, late, and be cut by the next one.
        if (ca_context *k = kontext())
            Canberra::laden()->open(k);
    }

private:
    ca_context *kontext()
    {
        const Canberra *ca = Canberra::laden();
        if (!m_kontext && ca && ca->create(&m_kontext) == CA_SUCCESS) {
            ca->changeProps(m_kontext, CA_PROP_APPLICATION_NAME, "Stoppfink", CA_PROP_APPLICATION_ID,
                            STOPPFINK_ID, CA_PROP_APPLICATION_ICON_NAME, STOPPFINK_ID, nullptr);
        }
        return m_kontext;
    }

    ca_context *m_kontext = nullptr;
};

// An output installed in place of libcanberra. The mutex is held while a sound
// is handed to it, so that it is not replaced in the middle of a call.
std::mutex eingesetztMutex;
KlangAusgabe *eingesetzt = nullptr;

// Only a regular file can be played. A FIFO would block whoever opens it until
// some writer comes, a device may never end, and a directory is no sound.
bool regulaereDatei(const QByteArray &pfad)
{
    struct stat status;
    return !pfad.isEmpty() && ::stat(pfad.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

using Uhr = std::chrono::steady_clock;

/**
 * How long a PCM WAV file sounds, from its header; nothing when the file does
 * not say (another format, a broken header).
 */
std::optional<Uhr::duration> wavDauer(const QByteArray &pfad)
{
    const int fd = ::open(pfad.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const auto lesen = [fd](off_t wo, void *ziel, std::size_t anzahl) {
        return ::pread(fd, ziel, anzahl, wo) == static_cast<ssize_t>(anzahl);
    };
    const auto le32 = [](const unsigned char *b) {
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
               std::uint32_t(b[3]) << 24;
    };
    std::optional<Uhr::duration> dauer;
    unsigned char kopf[12];
    if (lesen(0, kopf, 12) && std::memcmp(kopf, "RIFF", 4) == 0 && std::memcmp(kopf + 8, "WAVE", 4) == 0) {
        std::uint32_t bytesProSekunde = 0;
        off_t wo = 12;
        unsigned char stueck[16];
        // A few chunks at most before "data"; a file that goes on and on is not believed.
        for (int i = 0; i < 64 && lesen(wo, stueck, 8); ++i) {
            const std::uint32_t groesse = le32(stueck + 4);
            if (std::memcmp(stueck, "fmt ", 4) == 0 && groesse >= 16 && lesen(wo + 8, stueck, 16))
                bytesProSekunde = le32(stueck + 8);
            if (std::memcmp(stueck, "data", 4) == 0) {
                if (bytesProSekunde > 0)
                    dauer = std::chrono::milliseconds(std::uint64_t(groesse) * 1000 / bytesProSekunde + 1);
                break;
            }
            wo += 8 + off_t(groesse) + (groesse & 1);
        }
    }
    ::close(fd);
    return dauer;
}

/** When the sound now playing ends; nothing when that cannot be told. */
using Ende = std::optional<Uhr::time_point>;

void spielen(KlangAusgabe &ausgabe, bool glocke, const QByteArray &pfad, Ende &ende)
{
    // A new signal stops the one still playing, so a long sound of the user's
    // never overlaps the next tick. A file that is known to have ended is not
    // cancelled: PulseAudio counts a sound as playing until its sink has
    // played out a buffer that can be seconds long, and cancelling it then can
    // cost the next sound.
    const Uhr::time_point jetzt = Uhr::now();
    if (!ende || jetzt < *ende)
        ausgabe.abbrechen(KlangId);
    if (!glocke && regulaereDatei(pfad) && ausgabe.datei(KlangId, pfad)) {
        const std::optional<Uhr::duration> dauer = wavDauer(pfad);
        ende = dauer ? Ende(jetzt + *dauer) : std::nullopt;
        return;
    }
    ausgabe.glocke(KlangId);
    ende = std::nullopt;
}

} // namespace

KlangAusgabe::~KlangAusgabe() = default;

std::unique_ptr<KlangAusgabe> canberraAusgabe()
{
    return std::make_unique<CanberraAusgabe>();
}

KlangAusgabe *setzeKlangAusgabe(KlangAusgabe *ausgabe)
{
    const std::lock_guard<std::mutex> sperre(eingesetztMutex);
    KlangAusgabe *alt = eingesetzt;
    eingesetzt = ausgabe;
    return alt;
}

struct Klang::Zustand
{
    std::mutex mutex;
    std::condition_variable geaendert;
    struct Auftrag
    {
        bool glocke = false;
        QByteArray pfad;
    };
    std::optional<Auftrag> naechster;
    bool vorbereiten = false;
    bool ende = false;
    bool beendet = false;
};

Klang::Klang() : m_zustand(std::make_shared<Zustand>()) {}

Klang::~Klang()
{
    if (!m_faden.joinable())
        return;
    std::unique_lock<std::mutex> sperre(m_zustand->mutex);
    m_zustand->ende = true;
    m_zustand->geaendert.notify_all();
    // A worker stuck in the sound server or on a file must not hold up the
    // end of the program; it keeps its state alive on its own.
    const bool beendet =
        m_zustand->geaendert.wait_for(sperre, std::chrono::seconds(2), [this] { return m_zustand->beendet; });
    sperre.unlock();
    if (beendet)
        m_faden.join();
    else
        m_faden.detach();
}

void Klang::glocke()
{
    auftragen(true, QByteArray());
}

void Klang::datei(const QByteArray &pfad)
{
    auftragen(false, pfad);
}

void Klang::vorbereiten()
{
    {
        const std::lock_guard<std::mutex> sperre(m_zustand->mutex);
        m_zustand->vorbereiten = true;
    }
    wecken();
}

void Klang::auftragen(bool glocke, const QByteArray &pfad)
{
    {
        const std::lock_guard<std::mutex> sperre(m_zustand->mutex);
        // A sound that has not started yet would be stopped at once by this one.
        m_zustand->naechster = Zustand::Auftrag{glocke, pfad};
    }
    wecken();
}

void Klang::wecken()
{
    m_zustand->geaendert.notify_all();
    if (!m_faden.joinable())
        m_faden = std::thread(&Klang::arbeiten, m_zustand);
}

void Klang::arbeiten(std::shared_ptr<Zustand> zustand)
{
    // Created, used and destroyed on this thread only.
    std::unique_ptr<KlangAusgabe> canberra;
    // libcanberra is called without the mutex: a slow server must not hold
    // up the installing of another output.
    const auto mitAusgabe = [&canberra](auto &&tun) {
        std::unique_lock<std::mutex> sperre(eingesetztMutex);
        if (eingesetzt) {
            tun(*eingesetzt);
            return;
        }
        sperre.unlock();
        if (!canberra)
            canberra = canberraAusgabe();
        tun(*canberra);
    };
    Ende ende;
    for (;;) {
        Zustand::Auftrag auftrag;
        bool nurVorbereiten = false;
        {
            std::unique_lock<std::mutex> sperre(zustand->mutex);
            zustand->geaendert.wait(sperre, [&] {
                return zustand->ende || zustand->naechster.has_value() || zustand->vorbereiten;
            });
            if (zustand->ende)
                break;
            // A sound waiting connects anyway.
            nurVorbereiten = std::exchange(zustand->vorbereiten, false) && !zustand->naechster;
            if (!nurVorbereiten) {
                auftrag = std::move(*zustand->naechster);
                zustand->naechster.reset();
            }
        }
        if (nurVorbereiten)
            mitAusgabe([](KlangAusgabe &ausgabe) { ausgabe.vorbereiten(); });
        else
            mitAusgabe([&](KlangAusgabe &ausgabe) { spielen(ausgabe, auftrag.glocke, auftrag.pfad, ende); });
    }
    canberra.reset();
    {
        const std::lock_guard<std::mutex> sperre(zustand->mutex);
        zustand->beendet = true;
    }
    zustand->geaendert.notify_all();
}

} // namespace platform
