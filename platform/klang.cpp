// SPDX-License-Identifier: GPL-3.0-or-later
#include "klang.h"

#include <canberra.h>
#include <dlfcn.h>

namespace platform {

namespace {

// libcanberra and the codecs it pulls in are opened at the first sound, not
// at start-up: a clock that stays silent should not pay for them.
struct Canberra
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;

    static const Canberra *laden()
    {
        static const Canberra geladen = [] {
            Canberra c;
            void *bibliothek = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!bibliothek)
                return c;
            c.create = reinterpret_cast<decltype(create)>(dlsym(bibliothek, "ca_context_create"));
            c.destroy = reinterpret_cast<decltype(destroy)>(dlsym(bibliothek, "ca_context_destroy"));
            c.changeProps = reinterpret_cast<decltype(changeProps)>(dlsym(bibliothek, "ca_context_change_props"));
            c.play = reinterpret_cast<decltype(play)>(dlsym(bibliothek, "ca_context_play"));
            if (!c.create || !c.destroy || !c.changeProps || !c.play)
                c = Canberra();
            return c;
        }();
        return geladen.play ? &geladen : nullptr;
    }
};

} // namespace

Klang::Klang() = default;

Klang::~Klang()
{
    if (m_kontext)
        Canberra::laden()->destroy(m_kontext);
}

ca_context *Klang::kontext()
{
    const Canberra *ca = Canberra::laden();
    if (!m_kontext && ca && ca->create(&m_kontext) == CA_SUCCESS) {
        ca->changeProps(m_kontext, CA_PROP_APPLICATION_NAME, "Stoppfink", CA_PROP_APPLICATION_ID,
                        "org.example.Stoppfink", CA_PROP_APPLICATION_ICON_NAME, "org.example.Stoppfink", nullptr);
    }
    return m_kontext;
}

bool Klang::glocke()
{
    ca_context *k = kontext();
    return k && Canberra::laden()->play(k, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "Signal",
                                        nullptr) == CA_SUCCESS;
}

bool Klang::datei(const QByteArray &pfad)
{
    ca_context *k = kontext();
    // Never cached: a file replaced on disk must be heard as it is now.
    return k && Canberra::laden()->play(k, 0, CA_PROP_MEDIA_FILENAME, pfad.constData(),
                                        CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr) == CA_SUCCESS;
}

} // namespace platform
