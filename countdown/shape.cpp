// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/shape.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kStift = 2;
}

TShape::TShape(QWidget *parent) : QWidget(parent)
{
    // Only the circle is painted; the corners show the window behind.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TShape::setBrushColor(platform::TColor farbe)
{
    if (farbe == m_fuellung)
        return;
    m_fuellung = farbe;
    update();
    // The colour is part of the light's accessible name: a screen reader hears the change now.
    QAccessibleEvent ereignis(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&ereignis);
}

void TShape::setMassstab(qreal massstab)
{
    if (massstab == m_massstab)
        return;
    m_massstab = massstab;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stift = kStift * m_massstab;
    painter.setPen(QPen(Qt::black, stift));
    painter.setBrush(platform::alsQColor(m_fuellung));
    // A circle one pixel less across than the square (120 of 121), whose
    // outline lies inside it.
    const qreal durchmesser = std::min(width(), height()) - 1;
    const qreal halb = stift / 2.0;
    painter.drawEllipse(QRectF(halb, halb, durchmesser - stift, durchmesser - stift));
}
