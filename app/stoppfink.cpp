// SPDX-License-Identifier: GPL-3.0-or-later
//
// The entry: the application object, the windows in their start-up order, the
// event loop until the main window closes.

#include "app/aufruf.h"
#include "app/netzmodul.h"
#include "app/start.h"
#include "platform/komponenten/komponenten.h"
#include "platform/meldungen.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <cstdio>
#include <thread>

namespace {

/** Catches what a handler let escape, so that no exception crosses the event loop. */
class Anwendung : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *empfaenger, QEvent *event) override
    {
        bool ergebnis = false;
        platform::sicherAusfuehren([&] { ergebnis = QApplication::notify(empfaenger, event); });
        return ergebnis;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // fontconfig reads its configuration and caches the first time any text is
    // measured, some 10 ms. Done beside the connection to the display, it is
    // off the way to the window; no widget exists before it is done. The
    // application object sets the locale, which fontconfig reads while it
    // parses numbers: set here first, before the thread, it does not change
    // under it.
    std::setlocale(LC_ALL, "");
    if (const std::optional<int> ende = auskunftGeben(argc, argv))
        return *ende;
    std::thread schriftenLesen([] { FcInit(); });
    Anwendung anwendung(argc, argv);
    // A shutdown (SIGTERM), Ctrl+C or a terminal that goes away end the
    // program as logging off does: a save under way is finished first, and
    // no password is asked. Exit status 0, also while a box of start-up is
    // open.
    EndeAufSignal ende;
    schriftenLesen.join();
    // What is left once Qt took its own options (-platform, -display, …).
    QString fehler;
    const std::optional<Aufruf> aufruf = aufrufLesen(QCoreApplication::arguments(), &fehler);
    if (!aufruf) {
        std::fprintf(stderr,
                     "stoppfink: %s\nAufruf: stoppfink [--netz [ADRESSE:]PORT [--netz-name NAME]]; mehr "
                     "unter stoppfink --help\n",
                     qUtf8Printable(fehler));
        return 2;
    }
    // A Wayland desktop finds the window's icon and name through its desktop file.
    QGuiApplication::setDesktopFileName(QStringLiteral(STOPPFINK_ID));
    anwendung.setStyle(QStringLiteral("Fusion"));
    platform::schriftenEinrichten();

    const std::unique_ptr<Fenster> fenster = hochfahren();
    if (!fenster || ende.verlangt())
        return 0;
    // Off unless asked for: then no socket and no thread of it exist, and
    // none of its libraries is loaded.
    std::unique_ptr<netz::Ansicht> netzAnsicht;
    if (aufruf->netz) {
        netz::Modul *modul = netzModulLaden(&fehler);
        if (modul)
            netzAnsicht = modul->ansicht(*aufruf->netz);
        if (netzAnsicht && netzAnsicht->starten(&fehler)) {
            netzAnsichtAnbinden(*mainForm, *netzAnsicht, aufruf->netzName);
            netzHinweisAnbinden(*mainForm, *modul, *netzAnsicht);
            for (const QString &adresse : netzAnsicht->adressen())
                std::printf("Netzansicht: %s\n", qUtf8Printable(adresse));
            std::fflush(stdout);
        } else {
            netzAnsicht.reset();
            std::fprintf(stderr, "stoppfink: Netzansicht: %s\n", qUtf8Printable(fehler));
            // The clock itself works on without it.
            platform::fehlerBox(QStringLiteral("Die Netzansicht konnte nicht gestartet werden:\n%1\n\n"
                                               "Stoppfink läuft ohne sie weiter.")
                                    .arg(fehler));
            // And goes on saying so where the address would stand.
            netzFehlerAnbinden(*mainForm, fehler);
        }
    }
    // The session or a signal may have ended the program at the box.
    if (ende.verlangt() || mainForm->sitzungEndet())
        return 0;
    mainForm->show();
    return ende.ausfuehren();
}
