// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/einstellungen/einstelldatei.h"

#include "windows/basis/meldungen.h"
#include "windows/basis/text.h"
#include "windows/einstellungen/einstelldialog.h"

#include <windows.h>

#include <utility>

namespace win {

std::wstring EinstellPfad;
std::wstring EinstellDatei;

void einstellPfadSetzen()
{
    // The folder may be longer than MAX_PATH: ask for the size first.
    std::wstring pfad;
    DWORD noetig = GetCurrentDirectoryW(0, nullptr);
    while (noetig > 0) {
        pfad.assign(noetig, L'\0');
        const DWORD n = GetCurrentDirectoryW(noetig, pfad.data());
        if (n < noetig) {
            pfad.resize(n);
            break;
        }
        noetig = n; // changed meanwhile: try again with the new size
    }
    if (noetig == 0)
        pfad.clear();
    if (!pfad.empty() && pfad.back() != L'\\')
        pfad += L'\\';
    EinstellPfad = std::move(pfad);
}

namespace {

/** Closes a handle when its scope ends, whichever way. */
class Griff
{
public:
    explicit Griff(HANDLE h) : m_h(h) {}
    ~Griff()
    {
        if (offen())
            CloseHandle(m_h);
    }
    Griff(const Griff &) = delete;
    Griff &operator=(const Griff &) = delete;

    bool offen() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_h; }
    /** Closes now. @return whether it worked */
    bool schliessen() { return CloseHandle(std::exchange(m_h, INVALID_HANDLE_VALUE)) != 0; }

private:
    HANDLE m_h;
};

bool allesSchreiben(HANDLE h, const EinstellBild &bild)
{
    DWORD geschrieben = 0;
    return WriteFile(h, bild.data(), static_cast<DWORD>(bild.size()), &geschrieben, nullptr) &&
           geschrieben == bild.size() && FlushFileBuffers(h);
}

/** The folder part of a full name, with its backslash. */
std::wstring ordnerVon(const std::wstring &name)
{
    const auto schnitt = name.find_last_of(L"\\/");
    return schnitt == std::wstring::npos ? std::wstring() : name.substr(0, schnitt + 1);
}

/** Whether the process @p pid may still be writing: only one known to be gone is not. */
bool lebt(DWORD pid)
{
    HANDLE prozess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!prozess)
        return GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    const bool aktiv = !GetExitCodeProcess(prozess, &code) || code == STILL_ACTIVE;
    CloseHandle(prozess);
    return aktiv;
}

const wchar_t kNebenEndung[] = L".neu";

} // namespace

EinstellDateiWin::EinstellDateiWin(std::wstring vollerName) : m_name(std::move(vollerName)) {}

std::wstring EinstellDateiWin::nebenName() const
{
    return m_name + L'.' + std::to_wstring(GetCurrentProcessId()) + kNebenEndung;
}

kern::EinstellDateiSystem::Fund EinstellDateiWin::nachsehen()
{
    const DWORD attribute = GetFileAttributesW(m_name.c_str());
    if (attribute == INVALID_FILE_ATTRIBUTES) {
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return Fund::Nichts;
        default:
            // A file held without sharing still has attributes; anything else may hide one.
            return Fund::Unklar;
        }
    }
    return (attribute & FILE_ATTRIBUTE_DIRECTORY) ? Fund::Nichts : Fund::Datei;
}

bool EinstellDateiWin::lesen(std::size_t hoechstens, std::vector<std::uint8_t> &bytes)
{
    Griff datei(CreateFileW(m_name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!datei.offen())
        return false;
    bytes.assign(hoechstens, 0);
    std::size_t gelesen = 0;
    // A short read is no end of file: only a read that gives nothing is.
    while (gelesen < hoechstens) {
        DWORD n = 0;
        if (!ReadFile(datei.get(), bytes.data() + gelesen, static_cast<DWORD>(hoechstens - gelesen), &n,
                      nullptr) ||
            n == 0)
            break;
        gelesen += n;
    }
    bytes.resize(gelesen);
    return true;
}

void EinstellDateiWin::resteEntfernen()
{
    // Left by a save that never finished: "<name>.<pid>.neu" of a process that is gone (or of this one,
    // which saves one file at a time). A live copy's save under way is left alone.
    const std::wstring ordner = ordnerVon(m_name);
    const std::wstring muster = m_name + L".*" + kNebenEndung;
    const std::wstring kopf = m_name.substr(ordner.size()) + L'.';
    WIN32_FIND_DATAW fund;
    HANDLE suche = FindFirstFileW(muster.c_str(), &fund);
    if (suche == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring eintrag = fund.cFileName;
        const std::size_t endung = sizeof(kNebenEndung) / sizeof(wchar_t) - 1;
        if ((fund.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            eintrag.size() <= kopf.size() + endung || eintrag.compare(0, kopf.size(), kopf) != 0)
            continue;
        const std::wstring ziffern = eintrag.substr(kopf.size(), eintrag.size() - kopf.size() - endung);
        if (ziffern.size() > 10 || ziffern.find_first_not_of(L"0123456789") != std::wstring::npos ||
            eintrag.compare(eintrag.size() - endung, endung, kNebenEndung) != 0)
            continue;
        const unsigned long long pid = std::stoull(ziffern);
        if (pid > 0xFFFFFFFFull)
            continue;
        if (pid != GetCurrentProcessId() && lebt(static_cast<DWORD>(pid)))
            continue;
        DeleteFileW((ordner + eintrag).c_str());
    } while (FindNextFileW(suche, &fund));
    FindClose(suche);
}

kern::EinstellDateiSystem::Anlegen EinstellDateiWin::neuAnlegen(const EinstellBild &bild)
{
    const std::wstring neben = nebenName();
    {
        Griff datei(CreateFileW(neben.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!datei.offen())
            return Anlegen::NichtErzeugt;
        const bool geschrieben = allesSchreiben(datei.get(), bild);
        if (!datei.schliessen() || !geschrieben) {
            DeleteFileW(neben.c_str());
            return Anlegen::NichtGeschrieben;
        }
    }
    // Without MOVEFILE_REPLACE_EXISTING: a file another copy made meanwhile stays as it is.
    if (MoveFileExW(neben.c_str(), m_name.c_str(), MOVEFILE_WRITE_THROUGH))
        return Anlegen::Angelegt;
    const DWORD fehler = GetLastError();
    DeleteFileW(neben.c_str());
    return fehler == ERROR_ALREADY_EXISTS || fehler == ERROR_FILE_EXISTS ? Anlegen::Vergeben
                                                                         : Anlegen::NichtErzeugt;
}

kern::EinstellDateiSystem::Schreiben EinstellDateiWin::schreiben(const EinstellBild &bild)
{
    // Windows refuses to write a read-only file to anyone; Wine run by root would not: ask first.
    const DWORD attribute = GetFileAttributesW(m_name.c_str());
    if (attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_READONLY))
        return Schreiben::NichtGeoeffnet;
    // In place, at the start: whatever a longer file holds behind the record stays.
    Griff datei(CreateFileW(m_name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!datei.offen())
        return Schreiben::NichtGeoeffnet;
    const bool geschrieben = allesSchreiben(datei.get(), bild);
    return datei.schliessen() && geschrieben ? Schreiben::Geschrieben : Schreiben::NichtGeschrieben;
}

namespace {

std::wstring vollerName()
{
    return EinstellPfad + EinstellDatei;
}

/** Shows what the policy says, in the box it names. */
void melden(const kern::DateiMeldung &meldung)
{
    const std::wstring text = breit(meldung.text);
    switch (meldung.box) {
    case kern::DateiMeldung::Box::Keine:
        return;
    case kern::DateiMeldung::Box::Fehler:
        fehlerBox(text);
        return;
    case kern::DateiMeldung::Box::Hinweis:
        hinweisBox(text);
        return;
    case kern::DateiMeldung::Box::Standard:
        // The platform's own error: it ends the handler, and the standard error box shows it.
        throw Fehler(text);
    }
}

} // namespace

void EinstellungenLaden()
{
    if (EinstellPfad.empty())
        einstellPfadSetzen();
    EinstellDateiWin datei(vollerName());
    melden(kern::einstellungenLaden(Einstellungen, datei, !EinstellPfad.empty()));
}

void EinstellungenSpeichern()
{
    const std::wstring name = vollerName();
    EinstellDateiWin datei(name);
    melden(kern::einstellungenSpeichern(Einstellungen, datei, !EinstellPfad.empty(), utf8(name)));
}

} // namespace win
