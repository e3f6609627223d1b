// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/zugang.h"

#include "countdown/hauptfenster.h"
#include "countdown/shape.h"

#include <QAccessibleWidget>
#include <QCoreApplication>

using namespace platform;

namespace {

/** The main window: a frame named by its title, as a window manager shows it. */
class FensterZugang : public QAccessibleWidget
{
public:
    explicit FensterZugang(QWidget *fenster) : QAccessibleWidget(fenster, QAccessible::Window) {}

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(art);
    }
};

/** A light: its place, from its accessible name, and its colour now ("Ampel oben: rot"). */
class AmpelZugang : public QAccessibleWidget
{
public:
    explicit AmpelZugang(TShape *licht) : QAccessibleWidget(licht, QAccessible::Graphic) {}

    QString text(QAccessible::Text art) const override
    {
        if (art != QAccessible::Name)
            return QAccessibleWidget::text(art);
        const QString farbe = farbName(static_cast<const TShape *>(widget())->BrushColor());
        const QString platz = widget()->accessibleName();
        return platz.isEmpty() ? farbe : platz + QStringLiteral(": ") + farbe;
    }
};

/** The credit line: a link whose one action is a click on it. */
class VerweisZugang : public QAccessibleWidget
{
public:
    explicit VerweisZugang(TVerweis *verweis) : QAccessibleWidget(verweis, QAccessible::Link) {}

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(art);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &aktion) override
    {
        if (aktion == pressAction() && widget()->isEnabled())
            static_cast<TVerweis *>(widget())->aktivieren();
    }
};

// By class, so that the interface is the right one however early it is first
// asked for: a widget's constructor may already send events.
QAccessibleInterface *zugangFuer(const QString &klasse, QObject *objekt)
{
    if (klasse == QLatin1String("TmainForm"))
        return new FensterZugang(static_cast<QWidget *>(objekt));
    if (klasse == QLatin1String("TShape"))
        return new AmpelZugang(static_cast<TShape *>(objekt));
    if (klasse == QLatin1String("TVerweis"))
        return new VerweisZugang(static_cast<TVerweis *>(objekt));
    return nullptr;
}

void fabrikEinrichten()
{
    QAccessible::installFactory(zugangFuer);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(fabrikEinrichten)

QString farbName(TColor farbe)
{
    switch (farbe) {
    case clRed:
        return QStringLiteral("rot");
    case clYellow:
        return QStringLiteral("gelb");
    case clGreen:
        return QStringLiteral("grün");
    case clGray:
        return QStringLiteral("grau");
    case clSilver:
        return QStringLiteral("silber");
    case clBlue:
        return QStringLiteral("blau");
    case clBlack:
        return QStringLiteral("schwarz");
    case 0xFFFFFF:
        return QStringLiteral("weiß");
    default:
        return alsQColor(farbe).name();
    }
}

TVerweis::TVerweis(QWidget *parent) : QLabel(parent) {}

void zugangEinrichten(TmainForm &form)
{
    form.Edit1->setAccessibleName(QStringLiteral("Anzeige"));
    form.Edit2->setAccessibleName(QStringLiteral("Warnung"));
    form.Shape1->setAccessibleName(QStringLiteral("Ampel oben"));
    form.Shape2->setAccessibleName(QStringLiteral("Ampel Mitte"));
    form.Shape3->setAccessibleName(QStringLiteral("Ampel unten"));
    // The caption's leading spaces place it beside the picture; a screen reader should not read them.
    for (QAbstractButton *knopf :
         {static_cast<QAbstractButton *>(form.BitBtn1), static_cast<QAbstractButton *>(form.BitBtn2),
          static_cast<QAbstractButton *>(form.BitBtn3)})
        knopf->setAccessibleName(knopf->text().simplified());
}
