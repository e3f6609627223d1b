// SPDX-License-Identifier: GPL-3.0-or-later
//
// stoppfink-passwort [DATEI]: sets the password that guards Stoppfink's
// settings and quitting, by default in %ProgramData%\Stoppfink\passwort,
// which only an administrator may change. Asks twice without echo in a
// console, and again after a refused or mismatched entry; reads one line of
// UTF-8 from standard input otherwise. Stores only a salted hash.

#include "kern/passwort.h"
#include "windows/basis/text.h"
#include "windows/passwort/cnghash.h"
#include "windows/passwort/passwortdatei.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace {

/** How often a person at the console may try before the command gives up. */
constexpr int kVersuche = 3;
/** The most of a line that is kept: far beyond the longest password, whose message it gets. */
constexpr std::size_t kZeileHoechstens = 65536;

HANDLE eingabe = INVALID_HANDLE_VALUE;
// The console's mode while the echo is off, for the handler of Ctrl+C.
DWORD gespeichert = 0;
volatile LONG echoAus = 0;

BOOL WINAPI beiAbbruch(DWORD)
{
    // A console left without echo hides everything typed afterwards.
    if (InterlockedExchange(&echoAus, 0))
        SetConsoleMode(eingabe, gespeichert);
    return FALSE; // and the command ends as by the key itself
}

/** Writes @p text to standard error: as the console's characters, else as UTF-8. */
void melden(std::wstring_view text)
{
    const HANDLE fehler = GetStdHandle(STD_ERROR_HANDLE);
    DWORD modus = 0;
    DWORD n = 0;
    if (GetConsoleMode(fehler, &modus) &&
        WriteConsoleW(fehler, text.data(), static_cast<DWORD>(text.size()), &n, nullptr))
        return;
    // Not a console, or one that takes no characters: the bytes then.
    const std::string bytes = win::utf8(text);
    WriteFile(fehler, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
}

/** A text whose characters are wiped where it goes. */
template <class Zeichen> struct Geheim
{
    std::basic_string<Zeichen> text;
    Geheim() = default;
    Geheim(const Geheim &) = delete;
    Geheim &operator=(const Geheim &) = delete;
    ~Geheim() { win::wischen(text.data(), text.capacity() * sizeof(Zeichen)); }
};

struct Zeile
{
    Geheim<wchar_t> text;
    bool ende = false;   ///< the input ended before a line break
    bool utf8 = true;    ///< it was valid UTF-8
    bool zuLang = false; ///< longer than kZeileHoechstens
};

/** One line from the console, typed without echo after @p aufforderung. */
void konsoleLesen(const wchar_t *aufforderung, Zeile &zeile)
{
    DWORD modus = 0;
    const bool verdeckt = GetConsoleMode(eingabe, &modus);
    if (verdeckt) {
        gespeichert = modus;
        InterlockedExchange(&echoAus, 1);
        SetConsoleMode(eingabe, (modus | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
    }
    // Asked only once the echo is off, so nothing typed after the question shows.
    melden(aufforderung);
    // Room for any password: only a line too long for one outgrows it, and leaves copies behind.
    zeile.text.text.reserve(kern::kPasswortHoechstens + 2);
    wchar_t puffer[256];
    for (;;) {
        DWORD n = 0;
        if (!ReadConsoleW(eingabe, puffer, static_cast<DWORD>(std::size(puffer)), &n, nullptr) || n == 0) {
            zeile.ende = true;
            break;
        }
        std::wstring_view teil(puffer, n);
        const std::size_t umbruch = teil.find(L'\n');
        const std::wstring_view davon = teil.substr(0, umbruch);
        if (zeile.text.text.size() + davon.size() > kZeileHoechstens)
            zeile.zuLang = true;
        else
            zeile.text.text.append(davon);
        if (umbruch != std::wstring_view::npos)
            break;
    }
    win::wischen(puffer, sizeof puffer);
    if (verdeckt && InterlockedExchange(&echoAus, 0))
        SetConsoleMode(eingabe, modus);
    melden(L"\n");
    if (!zeile.text.text.empty() && zeile.text.text.back() == L'\r')
        zeile.text.text.pop_back();
}

/** One line of UTF-8 from a pipe or a file, as the bytes come. */
void bytesLesen(Zeile &zeile)
{
    Geheim<char> bytes;
    bytes.text.reserve(kern::kPasswortHoechstens + 2);
    char puffer[256];
    bool umbruch = false;
    while (!umbruch) {
        DWORD n = 0;
        if (!ReadFile(eingabe, puffer, 1, &n, nullptr) || n == 0) {
            zeile.ende = true;
            break;
        }
        // One byte at a time: what follows the line stays for whoever reads next.
        if (puffer[0] == '\n')
            umbruch = true;
        else if (bytes.text.size() >= kZeileHoechstens)
            zeile.zuLang = true;
        else
            bytes.text.push_back(puffer[0]);
    }
    win::wischen(puffer, sizeof puffer);
    if (!bytes.text.empty() && bytes.text.back() == '\r')
        bytes.text.pop_back();
    if (bytes.text.empty())
        return;
    // Byte for byte what was given: a leading byte order mark stays a character.
    const int laenge = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.text.data(),
                                           static_cast<int>(bytes.text.size()), nullptr, 0);
    if (laenge <= 0) {
        zeile.utf8 = false;
        return;
    }
    zeile.text.text.resize(static_cast<std::size_t>(laenge));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.text.data(), static_cast<int>(bytes.text.size()),
                        zeile.text.text.data(), laenge);
}

/** Why the line cannot be the password; empty when it can. */
std::wstring mangel(const Zeile &zeile)
{
    if (!zeile.utf8)
        return L"Die Eingabe ist kein gültiger UTF-8-Text. Stoppfink prüft das Passwort als UTF-8, so eines "
               L"ließe sich nie eingeben.";
    if (zeile.zuLang)
        return win::breit(kern::mangelText(kern::PasswortMangel::ZuLang));
    return win::passwortFehler(zeile.text.text);
}

/**
 * Reads the password into @p passwort, twice at a console. @return why it
 * cannot be set, empty when it can; @p ende tells that the input has ended.
 */
std::wstring abfragen(bool konsole, Geheim<wchar_t> &passwort, bool &ende)
{
    Zeile erste;
    if (konsole)
        konsoleLesen(L"Neues Passwort: ", erste);
    else
        bytesLesen(erste);
    ende = erste.ende && konsole;
    std::wstring fehler = mangel(erste);
    passwort.text = erste.text.text;
    if (!fehler.empty() || !konsole)
        return fehler;
    Zeile zweite;
    konsoleLesen(L"Noch einmal: ", zweite);
    ende = zweite.ende;
    if (zweite.text.text != passwort.text)
        return L"Die beiden Eingaben stimmen nicht überein.";
    return std::wstring();
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring standard = win::installationsDatei();
    // An installation without a window (the installer's /S) takes over a
    // setting made beforehand: it holds the hash, never the password.
    if (argc >= 3 && argc <= 4 && std::wstring_view(argv[1]) == L"--uebernehmen") {
        const std::wstring datei = argc == 4 ? std::wstring(argv[3]) : standard;
        const std::wstring fehler = win::einstellungUebernehmen(argv[2], datei);
        if (!fehler.empty()) {
            melden(L"stoppfink-passwort: " + fehler + L"\n");
            return 1;
        }
        melden(L"Das Passwort aus " + std::wstring(argv[2]) + L" ist übernommen (" + datei + L").\n");
        return 0;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == L'-')) {
        melden(L"Aufruf: stoppfink-passwort [DATEI]\n"
               L"       stoppfink-passwort --uebernehmen EINSTELLUNG [DATEI]\n"
               L"Setzt das Passwort von Stoppfink, oder übernimmt es aus einer so gemachten EINSTELLUNG; "
               L"ohne DATEI "
               L"in " +
               standard + L"\n");
        return 2;
    }
    const std::wstring datei = argc == 2 ? std::wstring(argv[1]) : standard;

    eingabe = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modus = 0;
    const bool konsole = GetConsoleMode(eingabe, &modus);
    if (konsole)
        SetConsoleCtrlHandler(beiAbbruch, TRUE);
    Geheim<wchar_t> passwort;
    // Room for the longest entry at once: a retry that grows it would leave
    // the buffer it outgrew behind unwiped.
    passwort.text.reserve(kern::kPasswortHoechstens + 2);
    for (int versuch = 1;; ++versuch) {
        bool ende = false;
        const std::wstring fehler = abfragen(konsole, passwort, ende);
        if (fehler.empty())
            break;
        melden(L"stoppfink-passwort: " + fehler + L"\n");
        if (!konsole || ende || versuch == kVersuche)
            return 1;
        melden(L"Bitte noch einmal.\n");
    }
    const std::wstring fehler = win::passwortSetzen(passwort.text, datei);
    if (!fehler.empty()) {
        melden(L"stoppfink-passwort: " + fehler + L"\n");
        return 1;
    }
    melden(L"Das Passwort ist gesetzt (" + datei + L").\n");
    return 0;
}
