// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window, the countdown run and the count text.
//
// A run is performed inside the Start button's click handler: it counts down
// itself, repaints each change at once and pauses with platform::Sleep, so no
// other event is handled until "Halt". What waits on it, and in which order
// it comes after "Halt", is platform/lauf.h's to say.

#include "countdown/projektor.h"
#include "kern/lauf.h"
#include "platform/farben.h"
#include "platform/komponenten/komponenten.h"
#include "ui_hauptfenster.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QScreen;

#include <cstdint>
#include <functional>

/** True from "Halt" until Start is pressed again or the reset timer fires. */
extern bool HaltAktiv;

/** The display text of a count of seconds, by Einstellungen.Anzeige. */
QString ZahlText(std::uint16_t Zahl);

/**
 * Where the main window (790 x 541 with its frame) goes on a screen whose
 * available area is @p verfuegbar: at 192,107 where it fits there, otherwise
 * moved the least so that all of it shows; on a screen too small for it, at
 * the area's top-left corner.
 */
QPoint fensterplatz(const QRect &verfuegbar);

/**
 * The main window's client size on a screen whose available area is
 * @p verfuegbar, with a frame of @p rahmen around it: the form's own size
 * where the window fits, otherwise as much of the area as the window can
 * have, never more than the form's size.
 */
QSize fenstergroesse(const QRect &verfuegbar, QSize rahmen);

class TmainForm : public QWidget, public Ui::TmainForm, private kern::LaufFenster
{
    Q_OBJECT
public:
    explicit TmainForm(QWidget *parent = nullptr);

    /** The reset timer: empties the display after "Halt". */
    platform::TTimer *Timer1;

    void LaufVorbereitung();
    void LaufArbeit();
    void AmpelReset() override;
    void TonSekunde();
    void TonLos();
    void TonHalt();

    /** F11: the projector view and back; a press during a run acts after it. */
    Projektoransicht *projektor() const { return m_projektor; }

    /** Whether the platform is ending the program, as at logout. */
    bool sitzungEndet() const { return m_sitzungEndet; }

    /** Which countdown of a run is on; Halt from "Halt" until the display is emptied. */
    using Laufphase = kern::Laufphase;
    Laufphase phase() const { return m_phase; }

signals:
    /**
     * The display or a light changed on the screen: each count, "Los",
     * "Halt", each light, the lights back to idle, the display emptied. Sent
     * as soon as the change is painted, during a run too.
     */
    void gezeigt();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose(QCloseEvent *event);
    void FormKeyPress(QChar Key);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Label1Click();
    void Timer1Timer();

    /**
     * Puts the ordinary window on @p bildschirm (its own screen when none is
     * given) as at start-up: at fensterplatz, and on a screen too small for
     * it as large as the screen allows, the form scaled down to fit.
     */
    void platzieren(QScreen *bildschirm = nullptr);
    /** Follows the window's screen: its available area and the screen it is on. */
    void bildschirmFolgen();
    void displayZeigen(const QString &text);

    // What a run shows and does in this window (kern/lauf.h).
    void startSperren() override;
    void phaseSetzen(Laufphase phase) override;
    void lichtZeigen(int licht, platform::TColor farbe) override;
    void displayZeigen(const std::string &text, platform::TColor farbe) override;
    void lichterGezeigt() override;
    void pause(std::uint32_t ms) override;
    void systemTon() override;
    void wavSpielen(const std::string &name) override;
    void haltErreicht() override;
    void klangVorbereiten() override;
    void wachHalten(bool an) override;
    void eingabenZustellen() override;
    /** Runs a click's handler now, or, for a click during a run, after it (see platform/lauf.h). */
    void klicken(const std::function<void()> &handler);

    platform::TColor m_displayFarbe = platform::clBlue;
    Laufphase m_phase = Laufphase::Keine;
    Projektoransicht *m_projektor = nullptr;
    /** The screen whose changes re-place the window. */
    QPointer<QScreen> m_bildschirm;
    bool m_bildschirmVerbunden = false;
    /** Set when the platform ends the program, as at logout: that close needs no password. */
    bool m_sitzungEndet = false;
};

extern TmainForm *mainForm;
