// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/farben.h"

#include <QWidget>

/** One light of the traffic light: a filled circle with a 2 px black outline. */
class TShape : public QWidget
{
    Q_OBJECT
public:
    explicit TShape(QWidget *parent = nullptr);

    platform::TColor BrushColor() const { return m_fuellung; }
    /** Schedules a repaint; callers that need the change on screen now call repaint(). */
    void setBrushColor(platform::TColor farbe);
    /** Draws the outline @p massstab times as wide; the circle follows the geometry. */
    void setMassstab(qreal massstab);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    platform::TColor m_fuellung = 0xFFFFFF;
    qreal m_massstab = 1.0;
};
