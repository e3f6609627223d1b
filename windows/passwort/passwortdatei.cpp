// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/passwort/passwortdatei.h"

#include "kern/passwort.h"
#include "windows/basis/text.h"
#include "windows/passwort/cnghash.h"

#include <aclapi.h>
#include <bcrypt.h>
#include <sddl.h>
#include <shlobj.h>

#include <array>
#include <climits>

namespace win {

std::wstring PasswortDatei;

namespace {

constexpr wchar_t kUnterordner[] = L"\\Stoppfink\\passwort";

/**
 * Who may do what in a folder of the setting and what it holds: SYSTEM and
 * the Administrators everything, the users read. Protected, so nothing the
 * folder above allows reaches in.
 */
constexpr wchar_t kOrdnerRechte[] = L"D:P(A;OICI;GA;;;SY)(A;OICI;GA;;;BA)(A;OICI;GR;;;BU)";

/** A handle closed where it goes. */
struct Datei
{
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Datei()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

Einstellung nichtLesbar(DWORD fehler)
{
    Einstellung einstellung;
    einstellung.zustand = kern::Pruefung::NichtLesbar;
    einstellung.fehler = fehler;
    return einstellung;
}

bool fehlt(DWORD fehler)
{
    return fehler == ERROR_FILE_NOT_FOUND || fehler == ERROR_PATH_NOT_FOUND;
}

/** Why @p datei cannot be read: the error @p fehler, or 0 for a file that is no regular file. */
std::wstring grundZu(const std::wstring &datei, DWORD fehler)
{
    if (fehler == 0)
        return datei + L" ist keine gewöhnliche Datei.";
    return datei + L" lässt sich nicht lesen (" + systemFehlerText(fehler) + L").";
}

/** The message for a check without an answer, with the command that mends it. */
std::wstring meldungZu(kern::Pruefung zustand, const std::wstring &grund, const std::wstring &datei)
{
    const auto befehl = [&datei](const wchar_t *wie) {
        return std::wstring(L"\r\n\r\nDer Befehl stoppfink-passwort richtet es ") + wie +
               L" (als Administrator):\r\nstoppfink-passwort " + datei;
    };
    switch (zustand) {
    case kern::Pruefung::NichtLesbar:
        return L"Das Passwort kann nicht geprüft werden: " + grund + befehl(L"neu ein");
    case kern::Pruefung::NichtVerstanden:
        return L"Das Passwort kann nicht geprüft werden: Stoppfink versteht den Inhalt von " + datei +
               L" nicht. Dort gehört genau ein Passwort-Hash hin, wie ihn stoppfink-passwort schreibt." +
               befehl(L"neu ein");
    default:
        return L"Es ist kein Passwort eingerichtet." + befehl(L"ein");
    }
}

std::wstring nichtsGeaendert(const std::wstring &grund)
{
    return grund + L" Es wurde nichts geändert.";
}

/** The message for a failed write of @p was; a refused one says who may. */
std::wstring schreibfehler(const std::wstring &was, DWORD fehler)
{
    if (fehler == ERROR_ACCESS_DENIED || fehler == ERROR_PRIVILEGE_NOT_HELD)
        return nichtsGeaendert(L"Keine Berechtigung für " + was +
                               L": Nur ein Administrator darf das Passwort setzen. Bitte "
                               L"stoppfink-passwort in einer Eingabeaufforderung ausführen, die als "
                               L"Administrator läuft.");
    return nichtsGeaendert(was + L" konnte nicht geschrieben werden: " + systemFehlerText(fehler) + L".");
}

std::wstring vollerPfad(const std::wstring &pfad)
{
    std::wstring voll(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(pfad.c_str(), static_cast<DWORD>(voll.size()), voll.data(), nullptr);
        if (n == 0)
            return pfad;
        if (n < voll.size()) {
            voll.resize(n);
            return voll;
        }
        voll.resize(n);
    }
}

/**
 * Gives the existing folder @p ordner the owner Administrators and exactly
 * kOrdnerRechte. Any user may make a folder in %ProgramData% and owns what
 * he makes: one made there before the password was set would let him
 * replace the setting later.
 */
DWORD ordnerSichern(const std::wstring &ordner)
{
    const DWORD art = GetFileAttributesW(ordner.c_str());
    // A junction or link in its place leads elsewhere: not the installation's folder.
    if (art == INVALID_FILE_ATTRIBUTES || !(art & FILE_ATTRIBUTE_DIRECTORY) ||
        (art & FILE_ATTRIBUTE_REPARSE_POINT))
        return ERROR_DIRECTORY;
    PSECURITY_DESCRIPTOR rechte = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW((std::wstring(L"O:BA") + kOrdnerRechte).c_str(),
                                                              SDDL_REVISION_1, &rechte, nullptr))
        return GetLastError();
    PSID besitzer = nullptr;
    PACL liste = nullptr;
    BOOL da = FALSE, vorgegeben = FALSE;
    DWORD ergebnis = ERROR_INVALID_SECURITY_DESCR;
    if (GetSecurityDescriptorOwner(rechte, &besitzer, &vorgegeben) &&
        GetSecurityDescriptorDacl(rechte, &da, &liste, &vorgegeben) && da)
        ergebnis = SetNamedSecurityInfoW(const_cast<wchar_t *>(ordner.c_str()), SE_FILE_OBJECT,
                                         OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                             PROTECTED_DACL_SECURITY_INFORMATION,
                                         besitzer, nullptr, liste, nullptr);
    LocalFree(rechte);
    return ergebnis;
}

/** Makes the folder @p ordner and those above it that are missing, with kOrdnerRechte. */
DWORD ordnerAnlegen(const std::wstring &ordner)
{
    PSECURITY_DESCRIPTOR rechte = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kOrdnerRechte, SDDL_REVISION_1, &rechte,
                                                              nullptr))
        return GetLastError();
    SECURITY_ATTRIBUTES attribute{sizeof(SECURITY_ATTRIBUTES), rechte, FALSE};
    const int ergebnis = SHCreateDirectoryExW(nullptr, ordner.c_str(), &attribute);
    LocalFree(rechte);
    return ergebnis == ERROR_ALREADY_EXISTS || ergebnis == ERROR_FILE_EXISTS ? ERROR_SUCCESS
                                                                             : static_cast<DWORD>(ergebnis);
}

/** A new file of its own in @p ordner, named ".passwort-" and 12 random letters. */
HANDLE neueDatei(const std::wstring &ordner, std::wstring &name)
{
    static const wchar_t zeichen[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    for (int versuch = 0; versuch < 100; ++versuch) {
        std::array<unsigned char, 12> zufall{};
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, zufall.data(), static_cast<ULONG>(zufall.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            return INVALID_HANDLE_VALUE;
        name = ordner + L"\\.passwort-";
        for (const unsigned char z : zufall)
            name.push_back(zeichen[z % (sizeof zeichen / sizeof zeichen[0] - 1)]);
        const HANDLE h =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

std::wstring installationsDatei()
{
    PWSTR ordner = nullptr;
    std::wstring datei;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_DEFAULT, nullptr, &ordner)))
        datei = std::wstring(ordner) + kUnterordner;
    CoTaskMemFree(ordner);
    return datei;
}

std::wstring passwortDateiPfad()
{
    return PasswortDatei.empty() ? installationsDatei() : PasswortDatei;
}

std::wstring systemFehlerText(DWORD fehler)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, fehler, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring ergebnis = n && text ? std::wstring(text, n) : std::wstring();
    LocalFree(text);
    while (!ergebnis.empty() && (ergebnis.back() == L'.' || iswspace(ergebnis.back())))
        ergebnis.pop_back();
    if (ergebnis.empty())
        ergebnis = L"Fehler " + std::to_wstring(fehler);
    return ergebnis;
}

Einstellung einstellungLesen(const std::wstring &pfad)
{
    if (pfad.empty())
        return nichtLesbar(ERROR_PATH_NOT_FOUND);
    // Only a file is a setting. A folder is not even opened, and what was
    // opened is asked again: the name may lead elsewhere by now.
    const DWORD attribute = GetFileAttributesW(pfad.c_str());
    if (attribute == INVALID_FILE_ATTRIBUTES) {
        const DWORD fehler = GetLastError();
        return fehlt(fehler) ? Einstellung() : nichtLesbar(fehler);
    }
    if (attribute & FILE_ATTRIBUTE_DIRECTORY)
        return nichtLesbar(0);
    Datei datei;
    datei.h = CreateFileW(pfad.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (datei.h == INVALID_HANDLE_VALUE) {
        const DWORD fehler = GetLastError();
        return fehlt(fehler) ? Einstellung() : nichtLesbar(fehler);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(datei.h) != FILE_TYPE_DISK)
        return nichtLesbar(0);
    if (!GetFileInformationByHandle(datei.h, &info))
        return nichtLesbar(GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return nichtLesbar(0);
    // One byte more than a setting may have tells one that is too long.
    std::string inhalt(kern::kEinstellungHoechstens + 1, '\0');
    std::size_t gelesen = 0;
    while (gelesen < inhalt.size()) {
        DWORD n = 0;
        if (!ReadFile(datei.h, &inhalt[gelesen], static_cast<DWORD>(inhalt.size() - gelesen), &n, nullptr))
            return nichtLesbar(GetLastError());
        if (n == 0)
            break;
        gelesen += n;
    }
    inhalt.resize(gelesen);
    const kern::HashEinstellung ausgelegt = kern::hashEinstellungAuslegen(inhalt);
    Einstellung einstellung;
    einstellung.zustand = ausgelegt.zustand;
    einstellung.hash = ausgelegt.hash;
    return einstellung;
}

kern::Pruefung passwortPruefen(const wchar_t *eingabe, std::size_t laenge, const std::wstring &datei,
                               std::wstring *meldung)
{
    const Einstellung einstellung = einstellungLesen(datei);
    kern::Pruefung pruefung = einstellung.zustand;
    if (!einstellung.hash.empty()) {
        // One character more than a password may have still tells an entry
        // that is too long; each is at most 3 bytes of UTF-8.
        const int zeichen = static_cast<int>(
            laenge < kern::kPasswortHoechstens + 1u ? laenge : kern::kPasswortHoechstens + 1);
        std::array<char, 3 * (kern::kPasswortHoechstens + 1)> klartext{};
        const int bytes = zeichen == 0
                              ? 0
                              : WideCharToMultiByte(CP_UTF8, 0, eingabe, zeichen, klartext.data(),
                                                    static_cast<int>(klartext.size()), nullptr, nullptr);
        CngHashSystem system;
        pruefung = kern::passwortVergleichen(system, klartext.data(), static_cast<std::size_t>(bytes),
                                             einstellung.hash);
        wischen(klartext.data(), klartext.size());
    }
    if (meldung && pruefung != kern::Pruefung::Richtig && pruefung != kern::Pruefung::Falsch)
        *meldung = meldungZu(pruefung, grundZu(datei, einstellung.fehler), datei);
    return pruefung;
}

std::wstring passwortFehler(std::wstring_view passwort)
{
    return breit(kern::mangelText(kern::passwortMangel(
        std::u16string_view(reinterpret_cast<const char16_t *>(passwort.data()), passwort.size()))));
}

std::wstring passwortSetzen(std::wstring_view passwort, const std::wstring &datei, unsigned long kosten)
{
    const std::wstring fehler = passwortFehler(passwort);
    if (!fehler.empty())
        return fehler;
    // No password that can be set is longer than kPasswortHoechstens bytes of UTF-8.
    std::array<char, kern::kPasswortHoechstens + 1> klartext{};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, passwort.data(), static_cast<int>(passwort.size()), klartext.data(),
                            static_cast<int>(klartext.size()), nullptr, nullptr);
    CngHashSystem system;
    const std::string hash =
        bytes > 0 ? kern::passwortHashBilden(system, klartext.data(), static_cast<std::size_t>(bytes), kosten)
                  : std::string();
    wischen(klartext.data(), klartext.size());
    if (hash.empty())
        return L"Der Hash des Passworts konnte nicht gebildet werden.";
    return hashSchreiben(hash, datei);
}

std::wstring einstellungUebernehmen(const std::wstring &quelle, const std::wstring &datei)
{
    const Einstellung gelesen = einstellungLesen(quelle);
    if (gelesen.zustand == kern::Pruefung::NichtLesbar)
        return nichtsGeaendert(quelle + L" ist nicht lesbar" +
                               (gelesen.fehler ? L": " + systemFehlerText(gelesen.fehler) : std::wstring()) +
                               L".");
    if (gelesen.hash.empty())
        return nichtsGeaendert(quelle + (gelesen.zustand == kern::Pruefung::NichtVerstanden
                                             ? L" enthält nicht genau einen Passwort-Hash."
                                             : L" enthält kein Passwort."));
    // Only a hash the dialog can check is taken over: one of another
    // method would lock settings and quitting for good.
    CngHashSystem system;
    const auto leer = system.pruefen("", 0, gelesen.hash);
    if (leer == kern::PasswortHashSystem::Vergleich::Unbrauchbar ||
        hashRunden(gelesen.hash) < kStandardRunden)
        return nichtsGeaendert(quelle + L" enthält keinen Hash, den Stoppfink prüfen kann (PBKDF2-SHA256, "
                                        L"mindestens 600000 Runden).");
    // An empty field would unlock: no password may be empty.
    if (leer == kern::PasswortHashSystem::Vergleich::Gleich)
        return nichtsGeaendert(quelle + L" enthält den Hash eines leeren Passworts.");
    return hashSchreiben(gelesen.hash, datei);
}

std::wstring hashSchreiben(const std::string &hash, const std::wstring &datei)
{
    if (datei.empty())
        return nichtsGeaendert(L"Windows nennt keinen Ordner für die Einstellungen aller Benutzer.");
    const std::wstring ziel = vollerPfad(datei);
    const std::size_t schnitt = ziel.find_last_of(L"\\/");
    if (schnitt == std::wstring::npos || schnitt + 1 == ziel.size())
        return nichtsGeaendert(ziel + L" ist kein Dateiname.");
    const std::wstring ordner = ziel.substr(0, schnitt);
    const DWORD attribute = GetFileAttributesW(ziel.c_str());
    if (attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_DIRECTORY))
        return nichtsGeaendert(ziel + L" ist keine gewöhnliche Datei.");
    // Windows refuses to replace it as it refuses a missing right; an
    // administrator would be refused all the same.
    if (attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_READONLY))
        return nichtsGeaendert(ziel + L" ist schreibgeschützt.");
    if (GetFileAttributesW(ordner.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD angelegt = ordnerAnlegen(ordner);
        if (angelegt != ERROR_SUCCESS) {
            if (angelegt == ERROR_ACCESS_DENIED)
                return schreibfehler(L"den Ordner " + ordner, angelegt);
            return L"Der Ordner " + ordner + L" konnte nicht angelegt werden: " + systemFehlerText(angelegt) +
                   L".";
        }
    } else if (ziel == vollerPfad(installationsDatei())) {
        // The installation's folder was there before: whoever made it, from
        // now on only administrators may change it. Another folder named on
        // the command line is the caller's and keeps its rights.
        const DWORD gesichert = ordnerSichern(ordner);
        if (gesichert == ERROR_ACCESS_DENIED)
            return schreibfehler(L"den Ordner " + ordner, gesichert);
        if (gesichert != ERROR_SUCCESS)
            return nichtsGeaendert(L"Der Ordner " + ordner + L" ließ sich nicht sichern: " +
                                   systemFehlerText(gesichert) + L".");
    }
    // Written beside the target and moved over it: the setting is never half written.
    std::wstring neu;
    Datei schreiben;
    schreiben.h = neueDatei(ordner, neu);
    if (schreiben.h == INVALID_HANDLE_VALUE)
        return schreibfehler(L"den Ordner " + ordner, GetLastError());
    const std::string zeile = hash + "\r\n";
    DWORD geschrieben = 0;
    bool ok = WriteFile(schreiben.h, zeile.data(), static_cast<DWORD>(zeile.size()), &geschrieben, nullptr) &&
              geschrieben == zeile.size();
    ok = ok && FlushFileBuffers(schreiben.h);
    DWORD grund = ok ? ERROR_SUCCESS : GetLastError();
    ok = CloseHandle(schreiben.h) && ok;
    schreiben.h = INVALID_HANDLE_VALUE;
    if (ok && !MoveFileExW(neu.c_str(), ziel.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        grund = GetLastError();
    }
    if (!ok) {
        DeleteFileW(neu.c_str());
        return schreibfehler(ziel, grund == ERROR_SUCCESS ? ERROR_WRITE_FAULT : grund);
    }
    return std::wstring();
}

} // namespace win
