// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <thread>

namespace platform {

/** Every sound plays under this libcanberra id, so the next one can stop it before it starts. */
constexpr std::uint32_t KlangId = 1;

/**
 * The calls into the sound server. The sound layer makes them on its worker
 * thread only, where opening a file or reaching the server may take as long
 * as it takes.
 */
class KlangAusgabe
{
public:
    virtual ~KlangAusgabe();
    /** Stops what still plays under @p id. */
    virtual void abbrechen(std::uint32_t id) = 0;
    /** The "bell" event of the sound theme. @return whether playback started */
    virtual bool glocke(std::uint32_t id) = 0;
    /** A regular sound file, by its path in the file system's encoding. @return whether playback started */
    virtual bool datei(std::uint32_t id, const QByteArray &pfad) = 0;
    /** Connects to the sound server ahead of the first sound. */
    virtual void vorbereiten() {}
};

/** libcanberra, opened at the first call. Without a sound server every call fails at once and silently. */
std::unique_ptr<KlangAusgabe> canberraAusgabe();

/**
 * Installs an output in place of libcanberra (nullptr: libcanberra again) and
 * returns the one it replaces; returns only once no sound is being handed to
 * the replaced one. The sound layer's own test seam, beneath the program's
 * (setzeDienste in platform.h, which tests of the program use instead).
 */
KlangAusgabe *setzeKlangAusgabe(KlangAusgabe *ausgabe);

/**
 * Sounds through the desktop's sound server. Every call returns at once: the
 * server and the file are only touched on a worker thread, started at the
 * first sound. A new sound stops the one still playing, and one asked for
 * while the worker is still busy replaces any that has not started yet.
 */
class Klang
{
public:
    Klang();
    ~Klang();
    Klang(const Klang &) = delete;
    Klang &operator=(const Klang &) = delete;

    /** The "bell" event of the sound theme. */
    void glocke();
    /** A sound file, by its path in the file system's encoding; anything but a regular file gives the bell.
     */
    void datei(const QByteArray &pfad);
    /**
     * Connects to the sound server now, so that the first signal of a run does
     * not wait for it. Returns at once.
     */
    void vorbereiten();

private:
    struct Zustand;
    static void arbeiten(std::shared_ptr<Zustand> zustand);
    void auftragen(bool glocke, const QByteArray &pfad);
    /** Tells the worker of a new task, starting it at the first. */
    void wecken();

    std::shared_ptr<Zustand> m_zustand;
    std::thread m_faden;
};

} // namespace platform
