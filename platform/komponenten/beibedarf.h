// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

#include <functional>
#include <utility>

namespace platform {

/**
 * A pointer to a window that is built the first time it is used: a dialog
 * that may never be opened need not cost start-up time and memory before the
 * main window shows. The window is watched: once it is destroyed (with the
 * parent that owns it, say) the pointer is null again by itself, and the
 * next use builds anew if there is a builder. A window assigned directly (as
 * the tests do) is used as it is and never replaced while it lives.
 */
template <class Form> class BeiBedarf
{
public:
    BeiBedarf() = default;
    BeiBedarf(const BeiBedarf &) = delete;
    BeiBedarf &operator=(const BeiBedarf &) = delete;

    /** Uses @p form from now on; a null pointer builds anew on the next use, if there is a builder. */
    BeiBedarf &operator=(Form *form)
    {
        m_form = form;
        return *this;
    }

    /** How the window is built on first use; whoever sets it decides who owns what it builds. */
    void bauenMit(std::function<Form *()> bauen) { m_bauen = std::move(bauen); }

    /** The window, built now if it does not exist yet; null when there is neither window nor builder. */
    Form *get()
    {
        if (!m_form && m_bauen)
            m_form = m_bauen();
        return m_form;
    }
    Form *operator->() { return get(); }

    /** The window if it exists, without building it. */
    Form *vorhanden() const { return m_form; }

private:
    QPointer<Form> m_form;
    std::function<Form *()> m_bauen;
};

} // namespace platform
