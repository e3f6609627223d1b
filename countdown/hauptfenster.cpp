// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/hauptfenster.h"
#include "countdown/zugang.h"

#include "kern/zahltext.h"

#include "lock/passwort.h"
#include "platform/lauf.h"
#include "platform/meldungen.h"
#include "platform/platform.h"
#include "settings/EinstellDialog.h"
#include "settings/einstelldatei.h"
#include "settings/einstelldaten.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QRegion>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <exception>

using namespace platform;

bool HaltAktiv = false;
TmainForm *mainForm = nullptr;

// When each step of a run was shown, to put beside what a compositor or a
// camera saw. Off unless asked for: QT_LOGGING_RULES="stoppfink.anzeige.debug=true".
Q_LOGGING_CATEGORY(lcAnzeige, "stoppfink.anzeige", QtInfoMsg)

namespace {

/** Where the main window stands when the screen has room for it there. */
constexpr QPoint kFensterPlatz(192, 107);
/** The main window's outer size, frame included. */
constexpr QSize kFensterGroesse(790, 541);
/** Its frame, as long as the window system has not told its own. */
constexpr QSize kRahmen(8, 34);

/** One axis of fensterplatz(). */
int achsenPlatz(int wunsch, int anfang, int laenge, int groesse)
{
    if (groesse >= laenge)
        return anfang;
    return std::clamp(wunsch, anfang, anfang + laenge - groesse);
}

/** Whether all of @p rahmen lies on the screens' available areas, on one or across several. */
bool ganzSichtbar(const QRect &rahmen)
{
    QRegion flaeche;
    for (const QScreen *bildschirm : QGuiApplication::screens())
        flaeche += bildschirm->availableGeometry();
    return QRegion(rahmen).subtracted(flaeche).isEmpty();
}

/** While a modal dialog of the program is open, the main window takes no input. */
bool modalOffen()
{
    return QApplication::activeModalWidget() != nullptr;
}

/**
 * Notices the platform ending the program. At logout the session manager's
 * "Die" reaches a Qt application as a spontaneous Quit event to the
 * application object, which then closes every window; a save request before
 * it (commitDataRequest) may be a mere checkpoint or a logout that is
 * cancelled later, so it ends nothing.
 */
class Sitzungsende : public QObject
{
public:
    Sitzungsende(QWidget *fenster, bool &endet) : QObject(fenster), m_fenster(fenster), m_endet(endet)
    {
        QCoreApplication::instance()->installEventFilter(this);
        // Restored by the session, the program would start in whatever folder
        // the desktop chooses, with another settings file or none: it asks not
        // to be. Set at every request, as a save may come without the other.
        const auto nieWieder = [](QSessionManager &sitzung) {
            sitzung.setRestartHint(QSessionManager::RestartNever);
        };
        connect(qGuiApp, &QGuiApplication::commitDataRequest, this, nieWieder);
        connect(qGuiApp, &QGuiApplication::saveStateRequest, this, nieWieder);
    }

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && event->spontaneous() && objekt == QCoreApplication::instance()) {
            m_endet = true;
            // During a run the window holds the close for the run's end, and
            // closes then. Otherwise it has closed by the time this is looked
            // at; still open, it has not, the end did not happen, and closing
            // asks for the password again.
            if (!imLauf()) {
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_fenster->isVisible())
                            m_endet = false;
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QWidget *m_fenster;
    bool &m_endet;
};

/** Texts as wide as the widest a run with the current settings shows. */
QStringList laufTexte()
{
    QStringList texte;
    for (const std::string &text : kern::laufTexte(Einstellungen))
        texte << QString::fromStdString(text);
    return texte;
}

} // namespace

QString ZahlText(std::uint16_t Zahl)
{
    return QString::fromStdString(ZahlText(Zahl, Einstellungen.Anzeige));
}

QPoint fensterplatz(const QRect &verfuegbar)
{
    return {achsenPlatz(kFensterPlatz.x(), verfuegbar.x(), verfuegbar.width(), kFensterGroesse.width()),
            achsenPlatz(kFensterPlatz.y(), verfuegbar.y(), verfuegbar.height(), kFensterGroesse.height())};
}

QSize fenstergroesse(const QRect &verfuegbar, QSize rahmen)
{
    const QSize form = kFensterGroesse - kRahmen;
    if (verfuegbar.width() >= kFensterGroesse.width() && verfuegbar.height() >= kFensterGroesse.height())
        return form;
    return form.boundedTo(verfuegbar.size() - rahmen).expandedTo(QSize(1, 1));
}

TmainForm::TmainForm(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // The window last: its height then reaches only the controls without one
    // of their own, and the line edits lay out no text in a size they lose again.
    pixelHoehen(
        {{Edit1, 327}, {BitBtn2, 24}, {BitBtn1, 11}, {BitBtn3, 11}, {Edit2, 16}, {Label1, 13}, {this, 11}});
    QPalette farben = palette();
    farben.setColor(QPalette::WindowText, alsQColor(clBlack));
    setPalette(farben);
    farben = Edit1->palette();
    farben.setColor(QPalette::Base, alsQColor(clSilver));
    farben.setColor(QPalette::Text, alsQColor(clBlue));
    Edit1->setPalette(farben);
    farben = Edit2->palette();
    farben.setColor(QPalette::Base, alsQColor(clYellow));
    Edit2->setPalette(farben);
    farben = Label1->palette();
    farben.setColor(QPalette::WindowText, alsQColor(clBlue));
    Label1->setPalette(farben);

    QIcon symbol(programmBild(QStringLiteral("stoppfink")));
    symbol.addPixmap(programmBild(QStringLiteral("stoppfink"), 2.0));
    setWindowIcon(symbol);
    BitBtn2->setGlyph(QStringLiteral("start"));
    BitBtn1->setGlyph(QStringLiteral("beenden"));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { klicken([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, sichererSlot(this, &TmainForm::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { klicken([this] { BitBtn3Click(); }); });
    connect(Timer1, &TTimer::OnTimer, this, sichererSlot(this, &TmainForm::Timer1Timer));
    Label1->installEventFilter(this);
    connect(Label1, &TVerweis::aktiviert, this, [this] { klicken([this] { Label1Click(); }); });
    zugangEinrichten(*this);
    new Sitzungsende(this, m_sitzungEndet);
    // Made once the controls stand as laid out: that is what it scales.
    m_projektor = new Projektoransicht(this);
    // Back from the projector view the window may no longer fit a screen
    // that changed meanwhile.
    connect(m_projektor, &Projektoransicht::zurueck, this, [this] {
        if (m_projektor->verkleinern() || !ganzSichtbar(frameGeometry()))
            platzieren();
    });
    platzieren(QGuiApplication::screenAt(kFensterPlatz));
    // The repeats of F11 held down are no presses: they would flip the view
    // back and forth for as long as it is held (as far as the window system
    // tells them apart from presses).
    auto *f11 = new QShortcut(Qt::Key_F11, this);
    f11->setAutoRepeat(false);
    connect(f11, &QShortcut::activated, this, [this] { klicken([this] { m_projektor->umschalten(); }); });

    sicherAusfuehren([this] { FormCreate(); });
}

void TmainForm::klicken(const std::function<void()> &handler)
{
    if (!imLauf()) {
        sicherAusfuehren(handler);
        return;
    }
    // A click made during the run is handled as it would have been after it:
    // one that lands while a modal dialog is open does nothing, and so does
    // one once the session is ending. Its close, held too, has come first and
    // closed the window; a dialog shown now would take back the quit Qt
    // posted for that, and the program would outlive the session.
    nachDemLauf(this, [this, handler] {
        if (!modalOffen() && !m_sitzungEndet)
            handler();
    });
}

void TmainForm::FormCreate()
{
    einstellPfadSetzen();
    Shape1->setBrushColor(clRed);
    Shape2->setBrushColor(clGray);
    Shape3->setBrushColor(clGray);
    Edit1->setText(QString());
    Edit2->setVisible(false);
    Timer1->setEnabled(false);
    HaltAktiv = false;
}

void TmainForm::platzieren(QScreen *bildschirm)
{
    if (!bildschirm)
        bildschirm = screen();
    if (!bildschirm || m_projektor->aktiv() || m_projektor->unterwegs() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect verfuegbar = bildschirm->availableGeometry();
    // The frame as the window system draws it, once it has one.
    QSize rahmen = frameGeometry().size() - size();
    if (!testAttribute(Qt::WA_WState_Created) || rahmen.isEmpty())
        rahmen = kRahmen;
    // A size of the user's own stays where the form fits.
    const QSize groesse = fenstergroesse(verfuegbar, rahmen);
    const bool verkleinern = groesse != kFensterGroesse - kRahmen;
    if (verkleinern || m_projektor->verkleinern())
        resize(groesse);
    m_projektor->setVerkleinern(verkleinern);
    move(fensterplatz(verfuegbar));
}

void TmainForm::bildschirmFolgen()
{
    QScreen *bildschirm = screen();
    if (bildschirm == m_bildschirm)
        return;
    // The screen it stood on is gone (a projector unplugged), or it came to a
    // screen that cannot hold it as it is: placed there as at start-up. A
    // window merely dragged to another screen stays where it is dragged.
    const bool verloren = m_bildschirm.isNull();
    if (m_bildschirm)
        disconnect(m_bildschirm, nullptr, this, nullptr);
    m_bildschirm = bildschirm;
    if (!bildschirm)
        return;
    // A panel that comes or goes, a screen made smaller or larger: the
    // window is placed again by the rule it was placed by at start-up.
    connect(bildschirm, &QScreen::availableGeometryChanged, this, [this] { platzieren(); });
    const QRect verfuegbar = bildschirm->availableGeometry();
    QSize rahmen = frameGeometry().size() - size();
    if (rahmen.isEmpty())
        rahmen = kRahmen;
    if (verloren || !ganzSichtbar(frameGeometry()) || m_projektor->verkleinern() ||
        fenstergroesse(verfuegbar, rahmen) != kFensterGroesse - kRahmen)
        platzieren();
}

void TmainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QWindow *fenster = windowHandle(); fenster && !m_bildschirmVerbunden) {
        m_bildschirmVerbunden = true;
        connect(fenster, &QWindow::screenChanged, this, [this] { bildschirmFolgen(); });
        bildschirmFolgen();
    }
    if (!event->spontaneous())
        sicherAusfuehren([this] { FormShow(); });
}

void TmainForm::FormShow()
{
    BitBtn2->setFocus();
}

void TmainForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (imLauf()) {
        // A close asked for during the run is handled after it, as if asked for
        // then: not while a modal dialog is open, unless the session is ending.
        nachDemLauf(this, [this] {
            if (m_sitzungEndet || !modalOffen())
                close();
        });
        return;
    }
    // Logging off ends the program without asking: the platform closes it
    // without FormClose, so that the logout does not wait for a password.
    if (m_sitzungEndet) {
        event->accept();
        return;
    }
    // Ask first: an error in the handler must not let the window close.
    sicherAusfuehren([this, event] { FormClose(event); });
}

void TmainForm::FormClose(QCloseEvent *event)
{
    if (PasswortForm->exec() == mrOk)
        event->accept();
    else
        event->ignore();
}

void TmainForm::keyPressEvent(QKeyEvent *event)
{
    // Only keys the form itself receives count: a key a focused control did
    // not want must not reach it. And only keys that make a character.
    if (const QChar Key = tastenZeichen(*event); QApplication::focusWidget() == this && !Key.isNull()) {
        sicherAusfuehren([this, Key] { FormKeyPress(Key); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TmainForm::FormKeyPress(QChar)
{
    if (HaltAktiv) {
        Edit2->setVisible(true);
        Timer1->setEnabled(true);
    }
}

bool TmainForm::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == Label1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        Label1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        Label1->aktivieren();
        return true;
    }
    return QWidget::eventFilter(objekt, event);
}

void TmainForm::BitBtn1Click()
{
    close();
}

void TmainForm::BitBtn3Click()
{
    // The dialog's result does not matter: the next run reads Einstellungen as they are then.
    if (PasswortForm->exec() == mrOk)
        EinstellDialogForm->exec();
}

void TmainForm::Label1Click()
{
    ShellExecuteA(this, "open", STOPPFINK_WEBADRESSE, nullptr, nullptr, SW_SHOW);
}

void TmainForm::Timer1Timer()
{
    Edit1->setText(QString());
    HaltAktiv = false;
    m_phase = Laufphase::Keine;
    Edit2->setVisible(false);
    Timer1->setEnabled(false);
    emit gezeigt();
}

void TmainForm::BitBtn2Click()
{
    HaltAktiv = false;
    // The projector view draws the whole run at the size of its widest text.
    Edit1->setMustertexte(laufTexte());
    kern::LaufStarten(*this, Einstellungen, rueckhalt());
}

void TmainForm::startSperren()
{
    // The form itself holds the focus during a run.
    setFocus();
    BitBtn2->setEnabled(false);
    BitBtn2->repaint();
}

void TmainForm::displayZeigen(const QString &text)
{
    // The colour reaches the widget only together with a text: a colour change
    // on its own must leave nothing pending that another repaint would show.
    const QColor farbe = alsQColor(m_displayFarbe);
    if (Edit1->palette().color(QPalette::Text) != farbe) {
        QPalette farben = Edit1->palette();
        farben.setColor(QPalette::Text, farbe);
        Edit1->setPalette(farben);
    }
    Edit1->zeigen(text);
    qCDebug(lcAnzeige).noquote() << "gezeigt" << text;
    emit gezeigt();
}

void TmainForm::LaufVorbereitung()
{
    kern::LaufVorbereitung(*this, Einstellungen);
}

void TmainForm::LaufArbeit()
{
    kern::LaufArbeit(*this, Einstellungen);
}

void TmainForm::phaseSetzen(Laufphase phase)
{
    m_phase = phase;
}

void TmainForm::lichtZeigen(int licht, TColor farbe)
{
    TShape *lampe = licht == 1 ? Shape1 : licht == 2 ? Shape2 : Shape3;
    lampe->setBrushColor(farbe);
    lampe->repaint();
}

void TmainForm::displayZeigen(const std::string &text, TColor farbe)
{
    m_displayFarbe = farbe;
    displayZeigen(QString::fromStdString(text));
}

void TmainForm::lichterGezeigt()
{
    emit gezeigt();
}

void TmainForm::pause(std::uint32_t ms)
{
    Sleep(ms);
}

void TmainForm::systemTon()
{
    MessageBeep(0);
}

void TmainForm::wavSpielen(const std::string &name)
{
    sndPlaySoundA(QByteArray::fromStdString(name), SND_ASYNC);
}

void TmainForm::haltErreicht()
{
    Timer1->setEnabled(true);
    HaltAktiv = true;
}

void TmainForm::klangVorbereiten()
{
    platform::klangVorbereiten();
}

void TmainForm::wachHalten(bool an)
{
    platform::wachHalten(an);
}

void TmainForm::eingabenZustellen()
{
    platform::eingabenZustellen();
}

void TmainForm::AmpelReset()
{
    Shape1->setBrushColor(clRed);
    Shape2->setBrushColor(clGray);
    Shape3->setBrushColor(clGray);
    BitBtn2->setEnabled(true);
    BitBtn2->setFocus();
    // A run broken off ends here; "Halt" stays until the display is emptied.
    if (m_phase != Laufphase::Halt)
        m_phase = Laufphase::Keine;
    emit gezeigt();
}

void TmainForm::TonSekunde()
{
    kern::tonSignal(*this, Einstellungen, Einstellungen.WavSignal1);
}

void TmainForm::TonLos()
{
    kern::tonSignal(*this, Einstellungen, Einstellungen.WavSignal2);
}

void TmainForm::TonHalt()
{
    kern::tonSignal(*this, Einstellungen, Einstellungen.WavSignal3);
}
