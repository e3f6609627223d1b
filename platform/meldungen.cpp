// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/meldungen.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

// Derives the application title from the program's path and shows messages: each box function
// picks a kind and caption and ends in boxZeigen(), and zeigeStandardFehler() first passes its
// text through standardFehlerText().
void boxZeigen(BoxArt art, const QString &titel, const QString &text);

// m_meldung is declared first, so it is filled before m_utf8 is made from it; what() returns a
// pointer into those bytes.
Fehler::Fehler(QString meldung) : m_meldung(std::move(meldung)), m_utf8(m_meldung.toUtf8()) {}

QString anwendungsTitelAus(const QString &programmPfad)
{
    QString name = QFileInfo(programmPfad).fileName();
    // Cuts at the first dot: "PROG.neu.exe" gives "Prog".
    const qsizetype punkt = name.indexOf(QLatin1Char('.'));
    if (punkt >= 0)
        name.truncate(punkt);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString anwendungsTitel()
{
    return QCoreApplication::instance() ? anwendungsTitelAus(QCoreApplication::applicationFilePath())
                                        : QString();
}

QString standardFehlerText(const QString &meldung)
{
    // "Fertig?" gains a full stop, "Fertig!" does not, as '!' sorts before '.'.
    if (!meldung.isEmpty() && meldung.back() > QLatin1Char('.'))
        return meldung + QLatin1Char('.');
    return meldung;
}

void fehlerBox(const QString &text)
{
    boxZeigen(BoxArt::Fehler, QStringLiteral("Fehler"), text);
}

void hinweisBox(const QString &text)
{
    boxZeigen(BoxArt::Hinweis, anwendungsTitel(), text);
}

void zeigeStandardFehler(const QString &text)
{
    boxZeigen(BoxArt::StandardFehler, anwendungsTitel(), standardFehlerText(text));
}

} // namespace platform
