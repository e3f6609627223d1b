// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Errors that end a handler, and the boxes that show them. An error escaping a
// handler is shown by the standard error box and the program goes on with the
// next event, which is why every handler runs inside sicherAusfuehren: an exception
// must never reach Qt's event loop.

#include "kern/einstelldatei.h"

#include <QString>

#include <exception>
#include <utility>

namespace platform {

/** An error raised by a platform service; its message is shown as it stands. */
class Fehler : public std::exception
{
public:
    explicit Fehler(QString meldung);
    const QString &text() const { return m_meldung; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_meldung;
    QByteArray m_utf8;
};

/** The messages of the platform's stream errors, as the core names them. */
inline const char *const LeseFehlerText = kern::kLeseFehlerText;
inline const char *const SchreibFehlerText = kern::kSchreibFehlerText;

/** The title of the application: the program file's name up to its first dot, all but the first letter small.
 */
QString anwendungsTitelAus(const QString &programmPfad);
/** anwendungsTitelAus() of the running program. */
QString anwendungsTitel();

/** The text of the standard error box: a full stop is appended when the last character sorts after it. */
QString standardFehlerText(const QString &meldung);

/**
 * Error box: caption "Fehler", stop icon, one OK, over the program's active window (centred on the screen
 * while it has none). The text is plain text; a carriage return breaks the line.
 */
void fehlerBox(const QString &text);
/** Plain box: the application title as caption, no icon. */
void hinweisBox(const QString &text);
/** The standard error box for an error that escaped a handler. */
void zeigeStandardFehler(const QString &meldung);

/** Runs a handler; an error escaping it is shown in the standard error box. */
template <class Handler> void sicherAusfuehren(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const Fehler &fehler) {
        zeigeStandardFehler(fehler.text());
    } catch (const std::exception &fehler) {
        zeigeStandardFehler(QString::fromLocal8Bit(fehler.what()));
    } catch (...) {
        zeigeStandardFehler(QStringLiteral("Unbekannter Fehler"));
    }
}

/**
 * A slot that runs an object's handler inside sicherAusfuehren, for connect():
 * connect(knopf, &QPushButton::clicked, this, sichererSlot(this, &Form::BitBtn1Click)).
 */
template <class Objekt> auto sichererSlot(Objekt *objekt, void (Objekt::*handler)())
{
    return [objekt, handler] { sicherAusfuehren([objekt, handler] { (objekt->*handler)(); }); };
}

} // namespace platform
