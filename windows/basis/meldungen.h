// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Errors that end a handler, and the boxes that show them. An error escaping
// a handler is shown by the standard error box and the program goes on with
// the next message, which is why every handler runs inside sicherAusfuehren:
// an exception must never unwind through a window procedure into user32.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace win {

/** An error raised by a system service; its message is shown as it stands. */
class Fehler : public std::exception
{
public:
    explicit Fehler(std::wstring meldung);
    const std::wstring &text() const { return m_meldung; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    std::wstring m_meldung;
    std::string m_utf8;
};

/** The application's title from the running program file's name (the core's rule). */
std::wstring anwendungsTitel();

/** Error box: caption "Fehler", stop icon, one OK, over the active window (centred on the screen without
 * one). */
void fehlerBox(std::wstring_view text);
/** Plain box: the application's title as caption, no icon. */
void hinweisBox(std::wstring_view text);
/** The standard error box for an error that escaped a handler: the core's full-stop rule, stop icon. */
void zeigeStandardFehler(std::wstring_view meldung);

/** zeigeStandardFehler() for a message in UTF-8. */
void standardFehlerUtf8(const char *meldung) noexcept;

/** Runs a handler; an error escaping it is shown in the standard error box. */
template <class Handler> void sicherAusfuehren(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const Fehler &fehler) {
        zeigeStandardFehler(fehler.text());
    } catch (const std::exception &fehler) {
        standardFehlerUtf8(fehler.what());
    } catch (...) {
        zeigeStandardFehler(L"Unbekannter Fehler");
    }
}

} // namespace win
