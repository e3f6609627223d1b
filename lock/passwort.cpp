// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/passwort.h"

#include "kern/passwort.h"
#include "lock/passwortdatei.h"
#include "platform/komponenten/komponenten.h"
#include "platform/meldungen.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QValidator>

#include <string>
#include <string_view>

platform::BeiBedarf<TPasswortForm> PasswortForm;

namespace {

/** Turns capitals into small letters as they are typed or pasted. */
class KleinValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &text, int &) const override
    {
        const std::u16string_view alt(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
        if (kern::kleinGeschrieben(alt))
            return Acceptable;
        std::u16string klein = kern::kleinSchreiben(alt);
        // Not fromUtf16, which would take a leading U+FEFF or U+FFFE for a byte order mark.
        text = QString(reinterpret_cast<const QChar *>(klein.data()), static_cast<qsizetype>(klein.size()));
        wischen(klein.data(), klein.size() * sizeof(char16_t));
        return Acceptable;
    }
};

/** Shows "*" for every character of a password, as the users know it. */
class SternStil : public QProxyStyle
{
public:
    /** On a new instance of the style named @p basis ("fusion"). */
    explicit SternStil(const QString &basis) : QProxyStyle(basis) {}

    int styleHint(StyleHint hinweis, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *rueckgabe) const override
    {
        if (hinweis == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hinweis, option, widget, rueckgabe);
    }
};

} // namespace

TPasswortForm::TPasswortForm(QWidget *parent) : platform::TDialog(parent)
{
    setupUi(this);
    platform::pixelHoehen({{this, 11}, {Label1, 13}, {Edit1, 16}, {BitBtn1, 11}});
    Edit1->setValidator(new KleinValidator(Edit1));
    // The field lays out its whole echo, and the validator reads its whole
    // text, at every key: unbounded, typing would cost more with every
    // character. One character more than the longest password that can be set
    // keeps a key's cost bounded, and a cut-off entry still can never match.
    Edit1->setMaxLength(kPasswortHoechstens + 1);
    sternStilSetzen();
    connect(BitBtn1, &QPushButton::clicked, this, platform::sichererSlot(this, &TPasswortForm::BitBtn1Click));
    Edit1->installEventFilter(this);
}

void TPasswortForm::showEvent(QShowEvent *event)
{
    platform::TDialog::showEvent(event);
    if (!event->spontaneous())
        platform::sicherAusfuehren([this] { FormShow(); });
}

void TPasswortForm::changeEvent(QEvent *event)
{
    platform::TDialog::changeEvent(event);
    // Edit1 has a style of its own, so a new application style reaches only the dialog.
    if (event->type() == QEvent::StyleChange)
        sternStilSetzen();
}

void TPasswortForm::sternStilSetzen()
{
    // A proxy without a base would wrap the desktop's default style, not the
    // one the application draws the rest of the dialog with.
    const QString basis = style()->name();
    auto *alt = dynamic_cast<SternStil *>(Edit1->style());
    if (alt && alt->baseStyle()->name() == basis)
        return;
    auto *stil = new SternStil(basis);
    stil->setParent(Edit1);
    Edit1->setStyle(stil);
    if (alt)
        alt->deleteLater();
}

void TPasswortForm::done(int ergebnis)
{
    // Every end comes here: OK, Enter, the close box (through reject). The
    // hidden dialog lives on until the program ends, so the typed password
    // must not stay in it until the next showing.
    feldWischen();
    platform::TDialog::done(ergebnis);
}

void TPasswortForm::feldWischen()
{
    // clear() is an edit like any other, which undo takes back; a new text
    // starts the field's history afresh.
    Edit1->setText(QString());
}

void TPasswortForm::FormShow()
{
    Edit1->clear();
    Edit1->setFocus();
}

void TPasswortForm::BitBtn1Click()
{
    QString meldung;
    const Pruefung pruefung = passwortPruefen(Edit1->text(), PasswortDatei, &meldung);
    if (pruefung != Pruefung::Richtig && pruefung != Pruefung::Falsch)
        platform::fehlerBox(meldung);
    done(pruefung == Pruefung::Richtig ? platform::mrOk : platform::mrCancel);
    Edit1->setFocus();
}

bool TPasswortForm::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == Edit1 && event->type() == QEvent::KeyPress) {
        // The field's key handler sees the keys that make a character, as the form's does.
        if (const QChar Key = platform::tastenZeichen(*static_cast<QKeyEvent *>(event)); !Key.isNull())
            platform::sicherAusfuehren([this, Key] { Edit1KeyPress(Key); });
    }
    return platform::TDialog::eventFilter(objekt, event);
}

void TPasswortForm::Edit1KeyPress(QChar Key)
{
    if (Key == QLatin1Char('\r'))
        BitBtn1Click();
}
