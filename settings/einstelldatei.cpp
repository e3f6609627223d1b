// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/einstelldatei.h"

#include "kern/einstelldatei.h"
#include "platform/dienste/datei.h"
#include "platform/meldungen.h"
#include "platform/platform.h"
#include "settings/einstelldaten.h"

#include <QFile>

#include <utility>
#include <vector>

QByteArray EinstellPfad;
QString EinstellDatei;

namespace {

/** The settings file's full name, as the file system knows it. */
QByteArray vollerName()
{
    return EinstellPfad + QFile::encodeName(EinstellDatei);
}

} // namespace

void einstellPfadSetzen()
{
    EinstellPfad = platform::GetCurrentDirectoryA();
    if (!EinstellPfad.isEmpty() && !EinstellPfad.endsWith(platform::Trenner))
        EinstellPfad += platform::Trenner;
}

namespace {

/** The settings file under its full name, as the core's policy asks for it. */
class DateiImOrdner : public kern::EinstellDateiSystem
{
public:
    explicit DateiImOrdner(QByteArray name) : m_name(std::move(name)) {}

    Fund nachsehen() override
    {
        switch (platform::Datei::nachsehen(m_name)) {
        case platform::Datei::Fund::Nichts:
            return Fund::Nichts;
        case platform::Datei::Fund::Datei:
            return Fund::Datei;
        case platform::Datei::Fund::Unklar:
            break;
        }
        return Fund::Unklar;
    }

    bool lesen(std::size_t hoechstens, std::vector<std::uint8_t> &bytes) override
    {
        platform::Datei datei(m_name, platform::Datei::Art::Lesen);
        if (!datei.offen())
            return false;
        const QByteArray gelesen = datei.lesen(static_cast<qsizetype>(hoechstens));
        bytes.assign(gelesen.cbegin(), gelesen.cend());
        datei.schliessen();
        return true;
    }

    void resteEntfernen() override { platform::Datei::resteEntfernen(m_name); }

    Anlegen neuAnlegen(const EinstellBild &bild) override
    {
        switch (platform::Datei::neuAnlegen(m_name, alsQByteArray(bild))) {
        case platform::Datei::Anlegen::Angelegt:
            return Anlegen::Angelegt;
        case platform::Datei::Anlegen::NichtErzeugt:
            return Anlegen::NichtErzeugt;
        case platform::Datei::Anlegen::NichtGeschrieben:
            return Anlegen::NichtGeschrieben;
        case platform::Datei::Anlegen::Vergeben:
            break;
        }
        return Anlegen::Vergeben;
    }

    Schreiben schreiben(const EinstellBild &bild) override
    {
        platform::Datei datei(m_name, platform::Datei::Art::Schreiben);
        if (!datei.offen())
            return Schreiben::NichtGeoeffnet;
        const bool geschrieben = datei.schreiben(alsQByteArray(bild));
        return datei.schliessen() && geschrieben ? Schreiben::Geschrieben : Schreiben::NichtGeschrieben;
    }

private:
    static QByteArray alsQByteArray(const EinstellBild &bild)
    {
        return QByteArray(reinterpret_cast<const char *>(bild.data()), static_cast<qsizetype>(bild.size()));
    }

    QByteArray m_name;
};

/** Shows what the policy says, in the box it names. */
void melden(const kern::DateiMeldung &meldung)
{
    const QString text = QString::fromStdString(meldung.text);
    switch (meldung.box) {
    case kern::DateiMeldung::Box::Keine:
        return;
    case kern::DateiMeldung::Box::Fehler:
        platform::fehlerBox(text);
        return;
    case kern::DateiMeldung::Box::Hinweis:
        platform::hinweisBox(text);
        return;
    case kern::DateiMeldung::Box::Standard:
        // The platform's own error: it ends the handler, and the standard error box shows it.
        throw platform::Fehler(text);
    }
}

} // namespace

void EinstellungenLaden()
{
    if (EinstellPfad.isEmpty())
        einstellPfadSetzen();
    DateiImOrdner datei(vollerName());
    melden(kern::einstellungenLaden(Einstellungen, datei, !EinstellPfad.isEmpty()));
}

void EinstellungenSpeichern()
{
    const QByteArray name = vollerName();
    DateiImOrdner datei(name);
    melden(kern::einstellungenSpeichern(Einstellungen, datei, !EinstellPfad.isEmpty(),
                                        QFile::decodeName(name).toStdString()));
}
