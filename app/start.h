// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "countdown/hauptfenster.h"
#include "lock/passwort.h"
#include "netz/stand.h"
#include "platform/dienste/signale.h"
#include "settings/EinstellDialog.h"

#include <QStringList>

#include <memory>

/**
 * The program's windows: the main window, and the two dialogs, its children,
 * built through PasswortForm and EinstellDialogForm when first needed. The
 * names the program reaches them by point at them from their creation until
 * they are destroyed, and are null before and after.
 */
struct Fenster
{
    Fenster() = default;
    ~Fenster();
    Fenster(const Fenster &) = delete;
    Fenster &operator=(const Fenster &) = delete;

    std::unique_ptr<TmainForm> haupt;
};

/**
 * The start-up order:
 *  1. the main window;
 *  2. the settings: the defaults, then the settings file (an error box about
 *     it comes now, before anything is shown);
 *  3. the reset timer's period, from the settings just loaded.
 * The password dialog is built when PasswortForm is first used, to close the
 * window or to open the settings, the settings dialog when it is first opened;
 * building it loads nothing. Nothing is shown yet.
 *
 * @return the windows; null when the session ended during start-up (at an
 * error box), so that the program ends without showing anything
 */
std::unique_ptr<Fenster> hochfahren();

/**
 * SIGTERM, SIGINT and SIGHUP (platform::EndeSignale) end the program as
 * logging off does, from the moment this exists, so from before the first
 * box of start-up may open. Once the event loop runs (ausfuehren()) it is told
 * to quit, which closes the windows as the platform does at logout. Until
 * then start-up may be showing a box (about the settings file, about the
 * network view), each in an event loop of its own: the box is closed, and
 * verlangt() tells start-up to end there, with nothing shown.
 *
 * Needs the application object; one at a time.
 */
class EndeAufSignal
{
public:
    EndeAufSignal();
    EndeAufSignal(const EndeAufSignal &) = delete;
    EndeAufSignal &operator=(const EndeAufSignal &) = delete;

    /** Whether a signal asked start-up to end. */
    bool verlangt() const { return m_verlangt; }

    /** Runs the event loop until the program ends. @return its exit status */
    int ausfuehren();

private:
    void angekommen();

    bool m_verlangt = false;
    bool m_schleifeLaeuft = false;
    platform::EndeSignale m_signale;
};

namespace netz {
class Ansicht;
class Modul;
} // namespace netz

/** What @p fenster shows now, as the network view passes it on. */
netz::Stand standDesFensters(const TmainForm &fenster);

/**
 * From now on, every change @p fenster shows goes to @p ansicht as well, at
 * once, for as long as both exist, under the view's @p name and with when the
 * last run reached "Halt" by this machine's clock (kern::LaufEnde).
 */
void netzAnsichtAnbinden(TmainForm &fenster, netz::Ansicht &ansicht, const QString &name = QString());

/**
 * Lays where to find the network view over the empty display of @p fenster:
 * @p adressen (best first) as text, the first as a QR code, as the hint of
 * @p modul. Shown while no run is on and the display is empty; a run hides it
 * before its first count.
 * @return the hint, a child of the display
 */
QWidget *netzHinweisAnbinden(TmainForm &fenster, netz::Modul &modul, const QStringList &adressen);

/**
 * The same hint for the addresses of @p ansicht, and saying how many screens
 * watch it, as that changes while the hint is shown.
 * @return the hint, a child of the display
 */
QWidget *netzHinweisAnbinden(TmainForm &fenster, netz::Modul &modul, netz::Ansicht &ansicht);

/**
 * Lays where the address would stand the sentence that the network view
 * could not start, and @p fehler why, so that the person at the machine
 * still sees it once the box is closed. Shown as the address would be.
 * @return the panel, a child of the display
 */
QWidget *netzFehlerAnbinden(TmainForm &fenster, const QString &fehler);
