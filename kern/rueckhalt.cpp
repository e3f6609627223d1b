// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/rueckhalt.h"

#include <utility>

namespace kern {

Rueckhalt::Rueckhalt(Ereignisschleife &schleife) : m_schleife(schleife) {}

Rueckhalt::Lauf::Lauf(Rueckhalt &rueckhalt) : m_rueckhalt(rueckhalt)
{
    ++m_rueckhalt.m_tiefe;
}

Rueckhalt::Lauf::~Lauf()
{
    m_rueckhalt.laufEndet();
}

void Rueckhalt::laufEndet()
{
    if (--m_tiefe > 0)
        return;
    std::vector<std::shared_ptr<Gehalten>> jetzt;
    jetzt.swap(m_gehalten);
    // Each one posted on its own, in order: they run from the event loop, as
    // they would have had they come after the run, and one that a modal
    // dialog opened by an earlier one would block finds that dialog open.
    for (auto &gehalten : jetzt) {
        if (gehalten->lebt())
            m_schleife.nachreichen([this, gehalten] { amZug(gehalten); });
    }
}

void Rueckhalt::amZug(const std::shared_ptr<Gehalten> &gehalten)
{
    if (!gehalten->lebt())
        return;
    if (imLauf()) {
        m_gehalten.push_back(gehalten);
        return;
    }
    ausfuehren(gehalten->handler);
}

void Rueckhalt::nachDemLauf(std::unique_ptr<Ziel> ziel, std::function<void()> handler)
{
    if (imLauf()) {
        m_gehalten.push_back(std::make_shared<Gehalten>(Gehalten{std::move(ziel), std::move(handler)}));
        return;
    }
    ausfuehren(handler);
}

void Rueckhalt::ausfuehren(const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (...) {
        m_schleife.fehlerZeigen(std::current_exception());
    }
}

} // namespace kern
