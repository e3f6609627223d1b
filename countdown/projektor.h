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
#include <QWidget>

/**
 * Switches a form between its ordinary window and a full-screen view on the
 * screen it stands on. In the full-screen view the form's controls, their
 * fonts and pictures are scaled by one factor, the largest with which the
 * form as laid out fits the screen, and centred; the rest of the screen is the
 * form's background. Switching back gives every control its geometry and font
 * again and the window its place, size and state. Nothing of it is stored.
 */
class Projektoransicht : public QObject
{
    Q_OBJECT
public:
    /** @p form's controls as they stand now are its layout. */
    explicit Projektoransicht(QWidget *form);

    bool aktiv() const { return m_aktiv; }
    /** The factor the controls are drawn at: 1 in the ordinary window. */
    qreal massstab() const { return m_massstab; }
    void umschalten();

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

    void anordnen(qreal massstab, QPoint versatz);
    void anFensterAnpassen();

    QWidget *m_form;
    QSize m_layout;
    QList<Teil> m_teile;
    bool m_aktiv = false;
    qreal m_massstab = 1.0;
    QRect m_fensterVorher;
    Qt::WindowStates m_zustandVorher;
};
