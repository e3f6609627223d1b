// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/projektor.h"

#include "countdown/shape.h"
#include "platform/komponenten/komponenten.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

/** The factor for a form of @p layout on a window of @p fenster. */
qreal massstabFuer(QSize layout, QSize fenster)
{
    if (layout.isEmpty() || fenster.isEmpty())
        return 1.0;
    return std::min(qreal(fenster.width()) / layout.width(), qreal(fenster.height()) / layout.height());
}

} // namespace

Projektoransicht::Projektoransicht(QWidget *form) : QObject(form), m_form(form), m_layout(form->size())
{
    // The fonts are taken when F11 is pressed, not at start-up.
    for (QWidget *kind : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!kind->isWindow())
            m_teile.append({kind, kind->geometry()});
    form->installEventFilter(this);
}

void Projektoransicht::umschalten()
{
    if (!m_aktiv) {
        // The fonts as they are now, to go back to exactly them.
        for (Teil &teil : m_teile) {
            if (teil.widget) {
                teil.schrift = teil.widget->font();
                teil.eigeneSchrift = teil.widget->testAttribute(Qt::WA_SetFont);
            }
        }
        m_fensterVorher = m_form->geometry();
        m_zustandVorher = m_form->windowState();
        m_aktiv = true;
        // On X11 without a window manager nobody sizes a full-screen window:
        // it is given its screen's area itself, which a window manager would
        // give it. A Wayland compositor sizes it in its configure, and a size
        // asked for before that would be kept as the size to go back to.
        QScreen *bildschirm = m_form->screen();
        m_form->setWindowState((m_zustandVorher & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
        if (bildschirm && QGuiApplication::platformName() == QLatin1String("xcb")
            && m_form->geometry() != bildschirm->geometry())
            m_form->setGeometry(bildschirm->geometry());
        anFensterAnpassen();
        return;
    }
    m_aktiv = false;
    anordnen(1.0, QPoint());
    m_form->setWindowState(m_zustandVorher);
    if (!(m_zustandVorher & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_form->setGeometry(m_fensterVorher);
}

bool Projektoransicht::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == m_form && event->type() == QEvent::Resize && m_aktiv)
        anFensterAnpassen();
    return QObject::eventFilter(objekt, event);
}

void Projektoransicht::anFensterAnpassen()
{
    const QSize fenster = m_form->size();
    const qreal massstab = massstabFuer(m_layout, fenster);
    const QPoint versatz(qRound((fenster.width() - m_layout.width() * massstab) / 2),
                         qRound((fenster.height() - m_layout.height() * massstab) / 2));
    anordnen(massstab, versatz);
}

void Projektoransicht::anordnen(qreal massstab, QPoint versatz)
{
    m_massstab = massstab;
    // Each edge is scaled on its own, so that controls that meet as laid out
    // still meet.
    const auto skaliert = [massstab](int wert) { return qRound(wert * massstab); };
    for (const Teil &teil : std::as_const(m_teile)) {
        QWidget *widget = teil.widget;
        if (!widget)
            continue;
        const QRect &g = teil.geometrie;
        const QPoint links(skaliert(g.left()), skaliert(g.top()));
        const QPoint rechts(skaliert(g.left() + g.width()), skaliert(g.top() + g.height()));
        widget->setGeometry(QRect(links + versatz, rechts + versatz - QPoint(1, 1)));

        if (massstab == 1.0) {
            widget->setFont(teil.eigeneSchrift ? teil.schrift : QFont());
        } else {
            QFont schrift = teil.schrift;
            if (schrift.pixelSize() > 0)
                schrift.setPixelSize(std::max(1, skaliert(schrift.pixelSize())));
            else
                schrift.setPointSizeF(schrift.pointSizeF() * massstab);
            widget->setFont(schrift);
        }
        if (auto *knopf = qobject_cast<platform::TBitBtn *>(widget))
            knopf->setMassstab(massstab);
        else if (auto *licht = qobject_cast<TShape *>(widget))
            licht->setMassstab(massstab);
    }
}
