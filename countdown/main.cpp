// SPDX-License-Identifier: GPL-3.0-or-later
#include "main.h"

#include "EinstellDialog.h"
#include "meldungen.h"
#include "passwort.h"
#include "platform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>

using namespace platform;

bool HaltAktiv = false;
TmainForm *mainForm = nullptr;

namespace {

constexpr DWORD kPause = 950;
constexpr DWORD kSignalPause = 800;

/** The pause after a count: shorter from one above the signal threshold on. */
DWORD pauseNach(int i, int signalAb)
{
    return i > signalAb + 1 ? kPause : kSignalPause;
}

void signal(const TKurzText &wav)
{
    switch (Einstellungen.Tonsignal) {
    case 0:
        return;
    case 2:
        sndPlaySoundA(wav.Text(), SND_ASYNC);
        return;
    default:
        MessageBeep(0);
    }
}

} // namespace

QString ZahlText(std::uint16_t Zahl)
{
    const QString ziffern = QString::number(Zahl);
    switch (Einstellungen.Anzeige) {
    case 0: {
        static const int kLeer[] = {0, 5, 3, 1, 0, 0};
        return QString(kLeer[ziffern.size()], QLatin1Char(' ')) + ziffern;
    }
    case 1:
        return QStringLiteral("%1:%2").arg(Zahl / 60).arg(Zahl % 60, 2, 10, QLatin1Char('0'));
    default:
        return ziffern;
    }
}

TmainForm::TmainForm(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    PixelHoehen({{this, 11}, {Edit1, 327}, {BitBtn2, 24}, {BitBtn1, 11}, {BitBtn3, 11}, {Edit2, 16}, {Label1, 13}});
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

    QIcon symbol(Bild(QStringLiteral("stoppfink")));
    symbol.addPixmap(Bild(QStringLiteral("stoppfink"), 2.0));
    setWindowIcon(symbol);
    BitBtn2->setGlyph(Bild(QStringLiteral("start"), devicePixelRatioF()));
    BitBtn1->setGlyph(Bild(QStringLiteral("beenden"), devicePixelRatioF()));
    move(192, 107);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { nachDemLauf([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Abfangen([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { nachDemLauf([this] { BitBtn3Click(); }); });
    connect(Timer1, &TTimer::OnTimer, this, [this] { Abfangen([this] { Timer1Timer(); }); });
    Label1->installEventFilter(this);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sitzungEndet = true; });

    Abfangen([this] { FormCreate(); });
}

template <class Handler> void TmainForm::nachDemLauf(Handler handler)
{
    if (m_imLauf) {
        // A click made during the run is handled as it would have been after it.
        QMetaObject::invokeMethod(
            this, [handler] { Abfangen(handler); }, Qt::QueuedConnection);
        return;
    }
    Abfangen(handler);
}

void TmainForm::FormCreate()
{
    EinstellPfadSetzen();
    Shape1->setBrushColor(clRed);
    Shape2->setBrushColor(clGray);
    Shape3->setBrushColor(clGray);
    Edit1->setText(QString());
    Edit2->setVisible(false);
    Timer1->setEnabled(false);
    HaltAktiv = false;
}

void TmainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        Abfangen([this] { FormShow(); });
}

void TmainForm::FormShow()
{
    BitBtn2->setFocus();
}

void TmainForm::closeEvent(QCloseEvent *event)
{
    if (m_imLauf) {
        // A close asked for during the run is handled after it.
        event->ignore();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Ask first: an error in the handler must not let the window close.
    event->ignore();
    Abfangen([this, event] { FormClose(event); });
}

void TmainForm::FormClose(QCloseEvent *event)
{
    // Logging off ends the program without asking, as the desktop expects.
    if (m_sitzungEndet) {
        event->accept();
        return;
    }
    if (PasswortForm->exec() == 1)
        event->accept();
    else
        event->ignore();
}

void TmainForm::keyPressEvent(QKeyEvent *event)
{
    // Only keys the form itself receives count: a key a focused control did
    // not want must not reach it.
    if (QApplication::focusWidget() == this && !event->text().isEmpty()) {
        const QChar Key = event->text().front();
        Abfangen([this, Key] { FormKeyPress(Key); });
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
        nachDemLauf([this] { Label1Click(); });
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
    if (PasswortForm->exec() == 1)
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
    Edit2->setVisible(false);
    Timer1->setEnabled(false);
}

void TmainForm::BitBtn2Click()
{
    HaltAktiv = false;
    m_imLauf = true;
    // A projector that blanks in the middle of a run is the one thing a room must not see.
    WachHalten(true);
    LaufVorbereitung();
    LaufArbeit();
    WachHalten(false);
    WartendeEingaben();
    m_imLauf = false;
    AmpelReset();
}

void TmainForm::WartendeEingaben()
{
    // Keys and clicks made during the run are handled now, while the focus is
    // still on the form and Start is still disabled, as they were made: a key
    // shows the warning instead of pressing the re-enabled Start button.
    QCoreApplication::processEvents();
}

void TmainForm::StartSperren()
{
    // The form itself holds the focus during a run.
    setFocus();
    BitBtn2->setEnabled(false);
    BitBtn2->repaint();
}

void TmainForm::DisplayZeigen(const QString &text)
{
    // The colour reaches the widget only together with a text: a colour change
    // on its own must leave nothing pending that another repaint would show.
    const QColor farbe = alsQColor(m_displayFarbe);
    if (Edit1->palette().color(QPalette::Text) != farbe) {
        QPalette farben = Edit1->palette();
        farben.setColor(QPalette::Text, farbe);
        Edit1->setPalette(farben);
    }
    Edit1->setText(text);
    Edit1->setCursorPosition(0);
    Edit1->repaint();
}

void TmainForm::LaufVorbereitung()
{
    StartSperren();
    Shape2->setBrushColor(clYellow);
    Shape2->repaint();
    Shape1->setBrushColor(clGray);
    Shape1->repaint();
    m_displayFarbe = clYellow;

    const int signalAb = Einstellungen.VorbSignalAb;
    for (int i = Einstellungen.VorbSekunden; i >= 0; --i) {
        if (i == 0) {
            TonLos();
            m_displayFarbe = clGreen;
            DisplayZeigen(QStringLiteral("Los"));
        } else {
            if (i <= signalAb)
                TonSekunde();
            DisplayZeigen(ZahlText(static_cast<std::uint16_t>(i)));
        }
        Sleep(pauseNach(i, signalAb));
    }
}

void TmainForm::LaufArbeit()
{
    StartSperren();
    Shape3->setBrushColor(clGreen);
    Shape3->repaint();
    Shape2->setBrushColor(clGray);
    Shape2->repaint();
    m_displayFarbe = clGreen;

    const int signalAb = Einstellungen.ArbeitSignalAb;
    // A work phase of 0 s (only from a settings file) runs as one of 1 s: a
    // 16-bit count down from 65535 would hold the screen for 18 hours.
    const int sekunden = std::max<int>(Einstellungen.ArbeitSekunden, 1);
    for (int i = sekunden - 1; i >= 0; --i) {
        if (i != 0 && i <= signalAb)
            TonSekunde();
        if (i != 0)
            DisplayZeigen(ZahlText(static_cast<std::uint16_t>(i)));
        if (i == signalAb) {
            // The count just shown stays green; the next ones come in yellow.
            m_displayFarbe = clYellow;
            Shape2->setBrushColor(clYellow);
            Shape2->repaint();
        }
        if (i == 0) {
            TonHalt();
            m_displayFarbe = clRed;
            DisplayZeigen(QStringLiteral("Halt"));
            Timer1->setEnabled(true);
            HaltAktiv = true;
        } else {
            Sleep(pauseNach(i, signalAb));
        }
    }
}

void TmainForm::AmpelReset()
{
    Shape1->setBrushColor(clRed);
    Shape2->setBrushColor(clGray);
    Shape3->setBrushColor(clGray);
    BitBtn2->setEnabled(true);
    BitBtn2->setFocus();
}

void TmainForm::TonSekunde()
{
    signal(Einstellungen.WavSignal1);
}

void TmainForm::TonLos()
{
    signal(Einstellungen.WavSignal2);
}

void TmainForm::TonHalt()
{
    signal(Einstellungen.WavSignal3);
}
