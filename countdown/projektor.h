// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The projector view: the main window filling its screen, for a room that
// must read the clock from the back row.

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

class QScreen;
class QWindow;

/**
 * Switches a form between its ordinary window and a full-screen view on the
 * screen that holds most of it. In the full-screen view the form's controls,
 * their fonts and pictures are scaled by one factor, the largest with which
 * the form as laid out fits the screen, and centred; the rest of the screen is
 * the form's background. There the countdown display shows every text whole,
 * drawn smaller where it is wider than the field. Switching back gives every control its geometry and
 * font again and the window its place, size and state. Nothing of it is stored.
 *
 * A window manager applies a switch some time after it is asked for; a
 * switch asked for meanwhile waits until it has, so that what the window
 * goes back to is never a state the manager had not yet left.
 */
class Projektoransicht : public QObject
{
    Q_OBJECT
public:
    /** @p form's controls as they stand now are its layout. */
    explicit Projektoransicht(QWidget *form);

    /** True from the switch to the full-screen view until the switch back. */
    bool aktiv() const { return m_aktiv; }
    /** True from a switch until the window system has applied it. */
    bool unterwegs() const { return m_unterwegs; }
    /** The factor the controls are drawn at: 1 in the ordinary window where the form fits. */
    qreal massstab() const { return m_massstab; }
    /** F11: a switch, at once or once the one under way is done. */
    void umschalten();

    /**
     * Whether the ordinary window shows the form scaled down to its size: on
     * a screen too small for the form as laid out. Otherwise its controls
     * stand as laid out, whatever its size.
     */
    void setVerkleinern(bool verkleinern);
    bool verkleinern() const { return m_verkleinern; }

    /** The index in @p bildschirme of the screen that holds most of @p fenster; -1 when none does. */
    static int bildschirmFuer(const QRect &fenster, const QList<QRect> &bildschirme);
    /** The factor with which a form of @p layout fits a window of @p fenster. */
    static qreal massstabFuer(QSize layout, QSize fenster);

signals:
    /** The window system has applied a switch back to the ordinary window. */
    void zurueck();

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    struct Teil
    {
        QPointer<QWidget> widget;
        QRect geometrie;
        QFont schrift;
        bool eigeneSchrift = false;
    };

    void schalten();
    void einschalten();
    void ausschalten();
    /** Ends a switch now, or, where the window system carries it out (@p vomSystem), once it has. */
    void abwarten(bool vomSystem);
    /** Ends the switch under way once the window system shows it applied. */
    void pruefen();
    void fertig();
    void bildschirmFolgen();
    void fensterBeobachten();
    void anordnen(qreal massstab, QPoint versatz);
    void anFensterAnpassen();
    void anzeigenEinpassen();

    QWidget *m_form;
    QSize m_layout;
    QList<Teil> m_teile;
    bool m_aktiv = false;
    bool m_verkleinern = false;
    qreal m_massstab = 1.0;
    QPoint m_versatz;
    QRect m_fensterVorher;
    Qt::WindowStates m_zustandVorher;

    bool m_unterwegs = false;
    /** An odd number of presses came while a switch was under way. */
    bool m_nochmal = false;
    /** The state the window system last reported for the window. */
    Qt::WindowStates m_gemeldet;
    bool m_gemeldetBekannt = false;
    QPointer<QWindow> m_fenster;
    /** The screen of the full-screen view, followed while it lasts. */
    QPointer<QScreen> m_bildschirm;
    /** A window manager that never applies a switch does not hold F11 for good. */
    QTimer m_frist;
};
