// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start.h"

#include "kern/farben.h"
#include "kern/hallenstand.h"
#include "kern/lauf.h"
#include "netz/modul.h"
#include "platform/lauf.h"
#include "settings/einstelldaten.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <memory>

Fenster::~Fenster()
{
    // The builders hochfahren() set build into this main window, which goes
    // now, and the dialogs with it.
    EinstellDialogForm.bauenMit(nullptr);
    PasswortForm.bauenMit(nullptr);
    mainForm = nullptr;
}

std::unique_ptr<Fenster> hochfahren()
{
    auto fenster = std::make_unique<Fenster>();
    fenster->haupt = std::make_unique<TmainForm>();
    mainForm = fenster->haupt.get();
    // Only closing the window and opening the settings ask for the password,
    // and few runs open the settings: both dialogs are built then, not on the
    // way to the main window.
    PasswortForm = nullptr;
    PasswortForm.bauenMit([haupt = mainForm] { return new TPasswortForm(haupt); });
    EinstellDialogForm = nullptr;
    EinstellDialogForm.bauenMit([haupt = mainForm] { return new TEinstellDialogForm(haupt); });
    TEinstellDialogForm::startWerteLaden();
    // The session may end while an error box about the file is open: it closes
    // the box, and nothing is left to show.
    if (mainForm->sitzungEndet())
        return nullptr;
    mainForm->Timer1->setInterval(static_cast<int>(kern::resetZeit(Einstellungen)));
    return fenster;
}

EndeAufSignal::EndeAufSignal() : m_signale([this](int) { angekommen(); }) {}

void EndeAufSignal::angekommen()
{
    if (m_schleifeLaeuft) {
        QCoreApplication::quit();
        return;
    }
    // Before the event loop runs, quit() does nothing, and a box of start-up
    // would wait for its OK. Closed, its exec() returns and start-up sees
    // verlangt(). The main window is not shown yet: closing it would ask for
    // the password.
    m_verlangt = true;
    for (QWidget *fenster : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QDialog *>(fenster); box && box->isVisible())
            box->reject();
    }
}

int EndeAufSignal::ausfuehren()
{
    m_schleifeLaeuft = true;
    return QCoreApplication::exec();
}

netz::Stand standDesFensters(const TmainForm &fenster)
{
    netz::Stand stand;
    stand.text = fenster.Edit1->text().toStdString();
    const QColor farbe = fenster.Edit1->palette().color(QPalette::Text);
    stand.farbe =
        kern::farbeAus(static_cast<std::uint8_t>(farbe.red()), static_cast<std::uint8_t>(farbe.green()),
                       static_cast<std::uint8_t>(farbe.blue()));
    stand.lichter = {fenster.Shape1->BrushColor(), fenster.Shape2->BrushColor(),
                     fenster.Shape3->BrushColor()};
    stand.lauf = platform::imLauf();
    stand.phase = kern::hallenPhase(fenster.phase());
    return stand;
}

void netzAnsichtAnbinden(TmainForm &fenster, netz::Ansicht &ansicht, const QString &name)
{
    // The window forgets the run once it empties its display; the room is
    // told when it ended until the next Start.
    const auto ende = std::make_shared<kern::LaufEnde>();
    const auto zeigen = [&fenster, &ansicht, ende, name = name.toStdString()] {
        netz::Stand stand = standDesFensters(fenster);
        ende->schritt(fenster.phase(), QDateTime::currentMSecsSinceEpoch());
        stand.name = name;
        stand.ende = ende->ende();
        ansicht.zeigen(stand);
    };
    zeigen();
    // Directly, on the window's thread, while the run holds it: the view's
    // thread sends on its own. The view is the context: it goes before the
    // window, and the connection with it.
    QObject::connect(&fenster, &TmainForm::gezeigt, &ansicht, zeigen);
}

namespace {

/**
 * A light panel over the display, as large as it less a margin, as the
 * address's panel stands there: here the sentence why there is no view, as
 * large as fits, no larger than a tenth of the height.
 */
class NetzFehlerTafel : public QLabel
{
public:
    NetzFehlerTafel(const QString &text, QWidget *flaeche) : QLabel(flaeche)
    {
        setObjectName(QStringLiteral("Netzfehler"));
        setTextFormat(Qt::PlainText);
        setText(text);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setAutoFillBackground(true);
        // Dark on white whatever the display's colours: a line edit's
        // children take its foreground role, the display's colour.
        setBackgroundRole(QPalette::Window);
        setForegroundRole(QPalette::WindowText);
        QPalette farben = palette();
        farben.setColor(QPalette::Window, Qt::white);
        farben.setColor(QPalette::WindowText, Qt::black);
        setPalette(farben);
        flaeche->installEventFilter(this);
        anordnen();
    }

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override
    {
        if (objekt == parent() && event->type() == QEvent::Resize)
            anordnen();
        return QLabel::eventFilter(objekt, event);
    }

private:
    void anordnen()
    {
        const QWidget *flaeche = parentWidget();
        const int rand = 2 + flaeche->height() / 30;
        setGeometry(flaeche->rect().adjusted(rand, rand, -rand, -rand));
        const int abstand = std::max(2, height() / 20);
        setContentsMargins(abstand, abstand, abstand, abstand);
        const QRect feld = contentsRect();
        QFont schrift(font());
        schrift.setBold(false);
        schrift.setItalic(false);
        for (int groesse = std::max(1, height() / 10); groesse >= 1; --groesse) {
            schrift.setPixelSize(groesse);
            const QRect noetig = QFontMetrics(schrift).boundingRect(
                QRect(0, 0, std::max(1, feld.width()), 1 << 20), Qt::TextWordWrap, text());
            if (groesse == 1 || (noetig.width() <= feld.width() && noetig.height() <= feld.height()))
                break;
        }
        setFont(schrift);
    }
};

/** Shows @p tafel while no run is on and the display is empty, as the window changes. */
QWidget *ueberLeererAnzeige(TmainForm &fenster, QWidget *tafel)
{
    QWidget *hinweis = tafel;
    const auto folgen = [&fenster, hinweis] {
        const bool zeigen = !platform::imLauf() && fenster.Edit1->text().isEmpty();
        if (zeigen != hinweis->isHidden())
            return;
        hinweis->setVisible(zeigen);
        // During a run no event loop paints what the hint covered, and the
        // display paints only the glyphs that change: all of it is painted
        // now, before the first count, so that nothing of the hint stays.
        if (!zeigen)
            fenster.Edit1->repaint();
    };
    folgen();
    QObject::connect(&fenster, &TmainForm::gezeigt, hinweis, folgen);
    return hinweis;
}

} // namespace

QWidget *netzHinweisAnbinden(TmainForm &fenster, netz::Modul &modul, const QStringList &adressen)
{
    return ueberLeererAnzeige(fenster, modul.hinweis(adressen, fenster.Edit1));
}

QWidget *netzHinweisAnbinden(TmainForm &fenster, netz::Modul &modul, netz::Ansicht &ansicht)
{
    QWidget *hinweis = netzHinweisAnbinden(fenster, modul, ansicht.adressen());
    modul.zuschauerZeigen(ansicht, hinweis);
    return hinweis;
}

QWidget *netzFehlerAnbinden(TmainForm &fenster, const QString &fehler)
{
    return ueberLeererAnzeige(
        fenster,
        new NetzFehlerTafel(QStringLiteral("Die Netzansicht konnte nicht gestartet werden:\n%1").arg(fehler),
                            fenster.Edit1));
}
