// SPDX-License-Identifier: GPL-3.0-or-later
#include "passwort.h"

#include "komponenten.h"
#include "meldungen.h"
#include "passwortdatei.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QValidator>

TPasswortForm *PasswortForm = nullptr;

namespace {

/** Turns capitals into small letters as they are typed or pasted. */
class KleinValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &text, int &) const override
    {
        text = text.toLower();
        return Acceptable;
    }
};

/** Shows "*" for every character of a password, as the users know it. */
class SternStil : public QProxyStyle
{
public:
    int styleHint(StyleHint hinweis, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *rueckgabe) const override
    {
        if (hinweis == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hinweis, option, widget, rueckgabe);
    }
};

} // namespace

TPasswortForm::TPasswortForm(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    platform::PixelHoehen({{this, 11}, {Label1, 13}, {Edit1, 16}, {BitBtn1, 11}});
    Edit1->setValidator(new KleinValidator(Edit1));
    auto *stil = new SternStil;
    stil->setParent(Edit1);
    Edit1->setStyle(stil);
    BitBtn1->setDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::Abfangen([this] { BitBtn1Click(); }); });
    Edit1->installEventFilter(this);
}

void TPasswortForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        platform::Abfangen([this] { FormShow(); });
}

void TPasswortForm::FormShow()
{
    Edit1->clear();
    Edit1->setFocus();
}

void TPasswortForm::BitBtn1Click()
{
    const Pruefung pruefung = PasswortPruefen(Edit1->text());
    if (pruefung == Pruefung::NichtEingerichtet) {
        platform::FehlerBox(QStringLiteral("Es ist kein Passwort eingerichtet.\r\rDer Befehl stoppfink-passwort "
                                           "richtet es ein (als root):\rstoppfink-passwort %1")
                                .arg(PasswortDatei));
    }
    done(pruefung == Pruefung::Richtig ? 1 : 2);
    Edit1->setFocus();
}

void TPasswortForm::reject()
{
    done(2);
}

void TPasswortForm::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TPasswortForm::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == Edit1 && event->type() == QEvent::KeyPress) {
        const auto *taste = static_cast<QKeyEvent *>(event);
        if (!taste->text().isEmpty()) {
            const QChar Key = taste->text().front();
            platform::Abfangen([this, Key] { Edit1KeyPress(Key); });
        }
    }
    return QDialog::eventFilter(objekt, event);
}

void TPasswortForm::Edit1KeyPress(QChar Key)
{
    if (Key == QLatin1Char('\r'))
        BitBtn1Click();
}
