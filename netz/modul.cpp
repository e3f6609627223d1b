// SPDX-License-Identifier: GPL-3.0-or-later
#include "netz/modul.h"

#include "netz/ansicht.h"
#include "netz/hinweis.h"

#include <QPointer>

namespace netz {

namespace {

class EigenesModul final : public Modul
{
public:
    std::unique_ptr<Ansicht> ansicht(const Ort &ort) override { return std::make_unique<NetzAnsicht>(ort); }

    QWidget *hinweis(const QStringList &adressen, QWidget *flaeche) override
    {
        return new Hinweis(adressen, flaeche);
    }

    void zuschauerZeigen(Ansicht &ansicht, QWidget *hinweis) override
    {
        // The panel may go before the view, or after it.
        ansicht.zuschauerFolgen([tafel = QPointer<Hinweis>(qobject_cast<Hinweis *>(hinweis))](int anzahl) {
            if (tafel)
                tafel->zuschauerZeigen(anzahl);
        });
    }
};

} // namespace

Modul &eigenesModul()
{
    static EigenesModul modul;
    return modul;
}

} // namespace netz
