// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/meldungen.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

void meldung(BoxArt art, const QString &titel, const QString &text);

Fehler::Fehler(QString meldung) : m_meldung(std::move(meldung)), m_utf8(m_meldung.toUtf8()) {}

QString AnwendungsTitelAus(const QString &programmPfad)
{
    QString name = QFileInfo(programmPfad).fileName();
    const qsizetype punkt = name.indexOf(QLatin1Char('.'));
    if (punkt >= 0)
        name.truncate(punkt);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString AnwendungsTitel()
{
    return QCoreApplication::instance() ? AnwendungsTitelAus(QCoreApplication::applicationFilePath())
                                        : QString();
}

QString StandardFehlerText(const QString &meldung)
{
    if (!meldung.isEmpty() && meldung.back() > QLatin1Char('.'))
        return meldung + QLatin1Char('.');
    return meldung;
}

void FehlerBox(const QString &text)
{
    meldung(BoxArt::Fehler, QStringLiteral("Fehler"), text);
}

void HinweisBox(const QString &text)
{
    meldung(BoxArt::Hinweis, AnwendungsTitel(), text);
}

void ZeigeStandardFehler(const QString &text)
{
    meldung(BoxArt::StandardFehler, AnwendungsTitel(), StandardFehlerText(text));
}

} // namespace platform
