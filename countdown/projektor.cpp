// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/projektor.h"

#include "countdown/anzeige.h"
#include "countdown/shape.h"
#include "platform/dienste/fensterverwalter.h"
#include "platform/komponenten/komponenten.h"
#include "platform/lauf.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>

// Each switch and what the window system reports, to see where a window
// manager stands: QT_LOGGING_RULES="stoppfink.projektor.debug=true".
Q_LOGGING_CATEGORY(lcProjektor, "stoppfink.projektor", QtInfoMsg)

namespace {

/** How long a switch may take the window system before F11 acts again all the same. */
constexpr int kFrist = 3000;

/**
 * Whether the program knows where its windows stand on the screens: a Wayland
 * client does not, and there the compositor chooses the screen.
 */
bool ortBekannt()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

/**
 * Puts a line edit's text where it stood when first shown. A line edit whose
 * text does not fit keeps how far it scrolled it from one paint to the next
 * and scrolls only as far as its cursor needs: back from the larger field of
 * the projector view, scrolled there further, it ends a pixel further along
 * than it had. One paint with the cursor at the start scrolls it back to the
 * start, as it was before its first paint.
 */
void zumAnfangRollen(QLineEdit &feld)
{
    const int cursor = feld.cursorPosition();
    feld.setCursorPosition(0);
    QPixmap bild(1, 1);
    feld.render(&bild);
    feld.setCursorPosition(cursor);
}

} // namespace

qreal Projektoransicht::massstabFuer(QSize layout, QSize fenster)
{
    if (layout.isEmpty() || fenster.isEmpty())
        return 1.0;
    return std::min(qreal(fenster.width()) / layout.width(), qreal(fenster.height()) / layout.height());
}

int Projektoransicht::bildschirmFuer(const QRect &fenster, const QList<QRect> &bildschirme)
{
    int bester = -1;
    qint64 meiste = 0;
    for (int i = 0; i < bildschirme.size(); ++i) {
        const QRect teil = bildschirme[i].intersected(fenster);
        const qint64 flaeche = teil.isEmpty() ? 0 : qint64(teil.width()) * teil.height();
        if (flaeche > meiste) {
            meiste = flaeche;
            bester = i;
        }
    }
    return bester;
}

Projektoransicht::Projektoransicht(QWidget *form) : QObject(form), m_form(form), m_layout(form->size())
{
    for (QWidget *kind : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!kind->isWindow())
            m_teile.append({kind, kind->geometry(), QFont(), false});
    form->installEventFilter(this);
    m_frist.setParent(this);
    m_frist.setObjectName(QStringLiteral("frist"));
    m_frist.setSingleShot(true);
    m_frist.setInterval(kFrist);
    // Ending a switch may start the next one: never during a run. Held
    // for its end, the deadline counts only if no switch began since.
    connect(&m_frist, &QTimer::timeout, this, [this] {
        platform::nachDemLauf(this, [this] {
            if (m_frist.isActive())
                return;
            qCDebug(lcProjektor) << "nicht gemeldet";
            fertig();
        });
    });
}

void Projektoransicht::fensterBeobachten()
{
    QWindow *fenster = m_form->windowHandle();
    if (!fenster || fenster == m_fenster)
        return;
    if (m_fenster)
        m_fenster->removeEventFilter(this);
    m_fenster = fenster;
    m_fenster->installEventFilter(this);
    m_gemeldet = m_fenster->windowStates();
}

void Projektoransicht::umschalten()
{
    fensterBeobachten();
    if (m_unterwegs) {
        // A press while the window system applies the last switch: two such
        // presses cancel out, one is done once it has.
        m_nochmal = !m_nochmal;
        return;
    }
    schalten();
}

void Projektoransicht::schalten()
{
    qCDebug(lcProjektor) << (m_aktiv ? "zurueck" : "voll") << m_form->geometry() << m_form->windowState();
    if (m_aktiv)
        ausschalten();
    else
        einschalten();
}

void Projektoransicht::einschalten()
{
    // What the window goes back to: never a full screen that the window
    // manager still reports, which would keep it there.
    if (!(m_gemeldet & Qt::WindowFullScreen) && !(m_form->windowState() & Qt::WindowFullScreen)) {
        m_fensterVorher = m_form->geometry();
        m_zustandVorher = m_form->windowState() & ~(Qt::WindowFullScreen | Qt::WindowActive);
    }
    // The screen that holds most of the window, not the one it came to
    // first; a window manager chooses it by the same rule.
    QScreen *bildschirm = m_form->screen();
    if (bildschirm && ortBekannt()) {
        const QList<QScreen *> bildschirme = bildschirm->virtualSiblings();
        QList<QRect> flaechen;
        for (const QScreen *b : bildschirme)
            flaechen << b->geometry();
        const int i = bildschirmFuer(m_form->frameGeometry(), flaechen);
        if (i >= 0 && bildschirme[i] != bildschirm) {
            bildschirm = bildschirme[i];
            if (m_fenster)
                m_fenster->setScreen(bildschirm);
        }
    }
    m_bildschirm = bildschirm;
    if (bildschirm)
        connect(bildschirm, &QScreen::geometryChanged, this, &Projektoransicht::bildschirmFolgen);
    m_aktiv = true;
    m_unterwegs = true;
    m_form->setWindowState((m_zustandVorher & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    // Without a window manager nobody sizes a full-screen window: it is given
    // its screen's area itself. Under a window manager or a Wayland
    // compositor a size asked for would end the full-screen state.
    const bool vomSystem = platform::vollbildVomSystem();
    if (!vomSystem && bildschirm && m_form->geometry() != bildschirm->geometry())
        m_form->setGeometry(bildschirm->geometry());
    anFensterAnpassen();
    abwarten(vomSystem);
}

void Projektoransicht::ausschalten()
{
    if (m_bildschirm)
        disconnect(m_bildschirm, nullptr, this, nullptr);
    m_bildschirm = nullptr;
    m_aktiv = false;
    m_unterwegs = true;
    m_form->setWindowState(m_zustandVorher);
    // An X11 window manager puts the window back where and as large as it
    // was itself; asked for a place meanwhile, it may still be busy with the
    // full screen. A Wayland client sets the size it draws at.
    const bool vomSystem = platform::vollbildVomSystem();
    const bool verwalterStelltZurueck = vomSystem && QGuiApplication::platformName() == QLatin1String("xcb");
    if (!verwalterStelltZurueck && !(m_zustandVorher & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_form->setGeometry(m_fensterVorher);
    anFensterAnpassen();
    abwarten(vomSystem);
}

void Projektoransicht::abwarten(bool vomSystem)
{
    // Without a window manager the switch is done now; with one, only once
    // it has reported it.
    if (!vomSystem) {
        fertig();
        return;
    }
    m_frist.start();
    QMetaObject::invokeMethod(this, &Projektoransicht::pruefen, Qt::QueuedConnection);
}

void Projektoransicht::pruefen()
{
    // What the window system reported during a run is looked at after it:
    // ending a switch may start the next one, and a run keeps the window's look.
    if (platform::imLauf()) {
        platform::nachDemLauf(this, [this] { pruefen(); });
        return;
    }
    if (!m_unterwegs)
        return;
    if (bool(m_gemeldet & Qt::WindowFullScreen) != m_aktiv)
        return;
    // The state comes before the size with some window managers; the size
    // then is that of the state left.
    if (m_aktiv) {
        if (m_bildschirm && m_form->size() != m_bildschirm->geometry().size())
            return;
    } else if (!(m_zustandVorher & Qt::WindowMaximized) && m_form->size() != m_fensterVorher.size()) {
        return;
    }
    fertig();
}

void Projektoransicht::fertig()
{
    if (!m_unterwegs)
        return;
    qCDebug(lcProjektor) << "fertig" << m_form->geometry() << m_gemeldet;
    m_unterwegs = false;
    m_frist.stop();
    if (!m_aktiv)
        emit zurueck();
    if (std::exchange(m_nochmal, false))
        schalten();
}

void Projektoransicht::bildschirmFolgen()
{
    // A window manager gives a full-screen window its screen's new area itself.
    if (m_aktiv && m_bildschirm && !platform::vollbildVomSystem())
        m_form->setGeometry(m_bildschirm->geometry());
}

void Projektoransicht::setVerkleinern(bool verkleinern)
{
    if (verkleinern == m_verkleinern)
        return;
    m_verkleinern = verkleinern;
    anFensterAnpassen();
}

bool Projektoransicht::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == m_form) {
        switch (event->type()) {
        case QEvent::Resize:
            qCDebug(lcProjektor) << "Groesse" << m_form->geometry() << event->spontaneous();
            anFensterAnpassen();
            if (m_unterwegs)
                QMetaObject::invokeMethod(this, &Projektoransicht::pruefen, Qt::QueuedConnection);
            break;
        case QEvent::Move:
            qCDebug(lcProjektor) << "Ort" << m_form->geometry() << event->spontaneous();
            break;
        case QEvent::Show:
        case QEvent::WinIdChange:
            fensterBeobachten();
            break;
        default:
            break;
        }
    } else if (objekt == m_fenster && event->type() == QEvent::WindowStateChange && event->spontaneous()) {
        // What the window system reports as applied. Looked at after the
        // widget has taken it: a switch made now would be overwritten by it.
        m_gemeldet = m_fenster->windowStates();
        qCDebug(lcProjektor) << "gemeldet" << m_gemeldet << m_form->geometry();
        if (m_unterwegs)
            QMetaObject::invokeMethod(this, &Projektoransicht::pruefen, Qt::QueuedConnection);
    }
    return QObject::eventFilter(objekt, event);
}

void Projektoransicht::anFensterAnpassen()
{
    const QSize fenster = m_form->size();
    qreal massstab = massstabFuer(m_layout, fenster);
    if (!m_aktiv) {
        // The ordinary window keeps the layout as it is, unless the screen
        // is too small for it.
        if (!m_verkleinern || massstab >= 1.0) {
            if (m_massstab != 1.0 || !m_versatz.isNull())
                anordnen(1.0, QPoint());
            anzeigenEinpassen();
            return;
        }
    }
    const QPoint versatz(qRound((fenster.width() - m_layout.width() * massstab) / 2),
                         qRound((fenster.height() - m_layout.height() * massstab) / 2));
    anordnen(massstab, versatz);
    anzeigenEinpassen();
}

void Projektoransicht::anzeigenEinpassen()
{
    // The form's display cuts what is wider than its field, as laid out; in
    // the full-screen view, which the room reads from afar, every text
    // shows whole, smaller where it must.
    for (const Teil &teil : std::as_const(m_teile))
        if (auto *anzeige = qobject_cast<TAnzeige *>(teil.widget.data()))
            anzeige->setEinpassen(m_aktiv);
}

void Projektoransicht::anordnen(qreal massstab, QPoint versatz)
{
    const bool wieAngelegt = m_massstab == 1.0 && m_versatz.isNull();
    if (wieAngelegt && massstab == 1.0 && versatz.isNull())
        return;
    if (wieAngelegt) {
        // The fonts as they are when the form leaves its own scale, to go
        // back to exactly them.
        for (Teil &teil : m_teile) {
            if (teil.widget) {
                teil.schrift = teil.widget->font();
                teil.eigeneSchrift = teil.widget->testAttribute(Qt::WA_SetFont);
            }
        }
    }
    m_massstab = massstab;
    m_versatz = versatz;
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
        if (auto *feld = qobject_cast<QLineEdit *>(widget); feld && massstab == 1.0)
            zumAnfangRollen(*feld);
        if (auto *knopf = qobject_cast<platform::TBitBtn *>(widget))
            knopf->setMassstab(massstab);
        else if (auto *licht = qobject_cast<TShape *>(widget))
            licht->setMassstab(massstab);
    }
}
