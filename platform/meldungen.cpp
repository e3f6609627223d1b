// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/meldungen.h"

#include "kern/meldungen.h"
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

namespace {

std::u16string_view alsU16(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

/** Unit for unit: QString::fromUtf16 would take a leading U+FEFF for a byte-order mark. */
QString ausU16(const std::u16string &text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

} // namespace

QString anwendungsTitelAus(const QString &programmPfad)
{
    return ausU16(kern::anwendungsTitel(alsU16(QFileInfo(programmPfad).fileName())));
}

QString anwendungsTitel()
{
    return QCoreApplication::instance() ? anwendungsTitelAus(QCoreApplication::applicationFilePath())
                                        : QString();
}

QString standardFehlerText(const QString &meldung)
{
    return ausU16(kern::standardFehlerText(alsU16(meldung)));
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
