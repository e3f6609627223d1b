// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What assistive technology reads of the main window: names, roles and the
// credit line's action. A run sends its changes as it shows them; a screen
// reader hears the counts and the lights while the window takes no input.

#include "platform/farben.h"

#include <QLabel>
#include <QString>

class TmainForm;

/** The colour's name as a light or a screen reader says it ("rot"). */
QString farbName(platform::TColor farbe);

/**
 * The credit line: a label that assistive technology sees as a link. Its
 * action and a click on it both go through aktivieren().
 */
class TVerweis : public QLabel
{
    Q_OBJECT
public:
    explicit TVerweis(QWidget *parent = nullptr);

    void aktivieren() { emit aktiviert(); }

signals:
    void aktiviert();
};

/** Names the main window's controls for assistive technology; called once its controls exist. */
void zugangEinrichten(TmainForm &form);
