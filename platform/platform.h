// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few system services the program calls, under the names and with the
// arguments the program uses. Every call that waits, makes a sound, opens
// something outside or shows a box goes through one replaceable backend
// (Dienste), so that tests can record a whole run in milliseconds: this is
// the program's test seam (setzeDienste).
//
// The real backend's sound layer has one more replaceable part beneath it,
// for its own tests only: setzeKlangAusgabe() in klang.h puts an output in
// place of libcanberra, so that the layer's worker thread and the way one
// sound stops the next are tested without a sound server. Nothing above the
// platform layer uses it.

#include <QByteArray>
#include <QString>

#include <cstdint>

class QWidget;

namespace platform {

using UINT = std::uint32_t;
using DWORD = std::uint32_t;

constexpr UINT SND_ASYNC = 0x0001;
constexpr int SW_SHOW = 5;

/** The kinds of modal message box the program shows. */
enum class BoxArt {
    Fehler,        ///< caption "Fehler", stop icon
    Hinweis,       ///< the application title as caption, no icon
    StandardFehler ///< an error that escaped a handler: stop icon, application title
};

/** The backend behind the free functions below. */
class Dienste
{
public:
    virtual ~Dienste();
    virtual void Sleep(DWORD ms) = 0;
    virtual void MessageBeep(UINT typ) = 0;
    /** @param name the stored Windows-1252 bytes of the file name */
    virtual void sndPlaySoundA(const QByteArray &name, UINT flags) = 0;
    /** @param datei the address as a URL in its encoded form (percent-encoded, so ASCII) */
    virtual void ShellExecuteA(QWidget *fenster, const QByteArray &verb, const QByteArray &datei,
                               const QByteArray &parameter, const QByteArray &verzeichnis, int anzeige) = 0;
    /** Shows a modal box over the program's active window and returns when it is closed. */
    virtual void boxZeigen(BoxArt art, const QString &titel, const QString &text) = 0;
    /** Reaches the sound server ahead of the first sound; returns at once. */
    virtual void klangVorbereiten() = 0;
    /** Keeps the screen from blanking (true) or lets it blank again (false); returns when done. */
    virtual void wachHalten(bool wach) = 0;
};

/** The real backend, for a replacement that passes some calls on. */
Dienste &echteDienste();

/** Installs a backend (nullptr: the real one) and returns the one it replaces. */
Dienste *setzeDienste(Dienste *dienste);

/**
 * Pauses a run for @p ms milliseconds, never less. The window keeps answering
 * the window system meanwhile (pings, repaints); input and the program's own
 * handlers wait for the end of the run (see lauf.h).
 */
void Sleep(DWORD ms);
/** The desktop's default event sound, started without waiting; @p typ 0 is the only value used. */
void MessageBeep(UINT typ);
/**
 * Starts a WAV file (Windows-1252 name) and returns at once, whatever the file is. Only a regular file is
 * played; anything else, or a file the sound server cannot play, gives the beep. Every sound stops the one
 * still playing.
 */
void sndPlaySoundA(const QByteArray &name, UINT flags);
/**
 * Asks the desktop to open @p datei, an address (a URL or a local path) as
 * UTF-8 text, the way the build configuration holds it. It is handed on as
 * the encoded URL the desktop's opener takes: file:///opt/%C3%9Cbung for
 * file:///opt/Übung. Returns at once; a failure is not reported.
 */
void ShellExecuteA(QWidget *fenster, const char *verb, const char *datei, const char *parameter,
                   const char *verzeichnis, int anzeige);
/**
 * A run is about to sound its signals: the sound server is reached now, so
 * that the first signal does not wait for it. Returns at once.
 */
void klangVorbereiten();
/** Keeps the screen awake while a run lasts: true at Start, false after "Halt". */
void wachHalten(bool wach);

/** The working directory, in the file system's encoding; empty when it cannot be determined. */
QByteArray GetCurrentDirectoryA();

/** The directory separator that paths built from a folder and a file name get. */
constexpr char Trenner = '/';

} // namespace platform
