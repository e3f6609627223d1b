// SPDX-License-Identifier: GPL-3.0-or-later
#include "klang.h"

#include <canberra.h>

namespace platform {

Klang::Klang() = default;

Klang::~Klang()
{
    if (m_kontext)
        ca_context_destroy(m_kontext);
}

ca_context *Klang::kontext()
{
    if (!m_kontext && ca_context_create(&m_kontext) == CA_SUCCESS) {
        ca_context_change_props(m_kontext, CA_PROP_APPLICATION_NAME, "Stoppfink", CA_PROP_APPLICATION_ID,
                                "org.example.Stoppfink", CA_PROP_APPLICATION_ICON_NAME, "org.example.Stoppfink",
                                nullptr);
    }
    return m_kontext;
}

bool Klang::glocke()
{
    ca_context *k = kontext();
    return k && ca_context_play(k, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "Signal",
                                nullptr) == CA_SUCCESS;
}

bool Klang::datei(const QByteArray &pfad)
{
    ca_context *k = kontext();
    // Never cached: a file replaced on disk must be heard as it is now.
    return k && ca_context_play(k, 0, CA_PROP_MEDIA_FILENAME, pfad.constData(), CA_PROP_CANBERRA_CACHE_CONTROL,
                                "never", nullptr) == CA_SUCCESS;
}

} // namespace platform
