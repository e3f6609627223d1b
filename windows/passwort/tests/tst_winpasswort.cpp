// SPDX-License-Identifier: GPL-3.0-or-later
//
// The password lock of the Windows program under Wine: PBKDF2 on CNG against
// known vectors, the stored hash and its strict reading, and the setting's
// file as the core interprets it.

#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include "kern/passwort.h"
#include "windows/basis/text.h"
#include "windows/passwort/cnghash.h"
#include "windows/passwort/passwortdatei.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using kern::Pruefung;
using Vergleich = kern::PasswortHashSystem::Vergleich;

namespace {

std::string hex(const std::vector<unsigned char> &bytes)
{
    static const char ziffern[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char b : bytes) {
        text.push_back(ziffern[b >> 4]);
        text.push_back(ziffern[b & 15]);
    }
    return text;
}

/** A folder of the test's own under the temporary folder, removed with what it holds. */
class Ordner
{
public:
    Ordner()
    {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        m_pfad = std::wstring(temp) + L"tst_winpasswort-" + std::to_wstring(GetCurrentProcessId());
        entfernen(m_pfad);
        CreateDirectoryW(m_pfad.c_str(), nullptr);
    }
    ~Ordner() { entfernen(m_pfad); }
    std::wstring operator/(const std::wstring &name) const { return m_pfad + L"\\" + name; }

private:
    static void entfernen(const std::wstring &pfad)
    {
        WIN32_FIND_DATAW eintrag;
        const HANDLE suche = FindFirstFileW((pfad + L"\\*").c_str(), &eintrag);
        if (suche != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = eintrag.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring voll = pfad + L"\\" + name;
                SetFileAttributesW(voll.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (eintrag.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    entfernen(voll);
                else
                    DeleteFileW(voll.c_str());
            } while (FindNextFileW(suche, &eintrag));
            FindClose(suche);
        }
        RemoveDirectoryW(pfad.c_str());
    }
    std::wstring m_pfad;
};

void schreiben(const std::wstring &pfad, const std::string &inhalt)
{
    const HANDLE h =
        CreateFileW(pfad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD n = 0;
    REQUIRE(WriteFile(h, inhalt.data(), static_cast<DWORD>(inhalt.size()), &n, nullptr));
    CloseHandle(h);
}

std::string lesen(const std::wstring &pfad)
{
    const HANDLE h = CreateFileW(pfad.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<fehlt>";
    std::string inhalt(65536, '\0');
    DWORD n = 0;
    ReadFile(h, inhalt.data(), static_cast<DWORD>(inhalt.size()), &n, nullptr);
    CloseHandle(h);
    inhalt.resize(n);
    return inhalt;
}

std::vector<std::string> felder(const std::string &hash)
{
    std::vector<std::string> teile;
    std::size_t anfang = 0;
    for (;;) {
        const std::size_t ende = hash.find('$', anfang);
        teile.push_back(hash.substr(anfang, ende == std::string::npos ? std::string::npos : ende - anfang));
        if (ende == std::string::npos)
            return teile;
        anfang = ende + 1;
    }
}

std::string zusammen(const std::vector<std::string> &teile)
{
    std::string hash;
    for (std::size_t i = 0; i < teile.size(); ++i)
        hash += (i ? "$" : "") + teile[i];
    return hash;
}

Vergleich pruefen(const std::string &passwort, const std::string &hash)
{
    win::CngHashSystem system;
    return system.pruefen(passwort.data(), passwort.size(), hash);
}

std::string bilden(const std::string &passwort, unsigned long kosten)
{
    win::CngHashSystem system;
    return system.hashBilden(passwort.data(), passwort.size(), kosten);
}

} // namespace

TEST_CASE("PBKDF2-HMAC-SHA256 on CNG gives the known vectors")
{
    struct Fall
    {
        const char *name;
        std::string passwort;
        std::string salz;
        unsigned long long runden;
        std::size_t laenge;
        const char *erwartet;
    };
    const Fall faelle[] = {
        // RFC 7914, section 11.
        {"RFC 7914, 1 iteration", "passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c7"
         "1b845"
         "b1e30bd509112041d3a19783"},
        {"RFC 7914, 80 000 iterations", "Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a2"
         "72bde"
         "bba1d078478f62b397f33c8d"},
        // Python's hashlib.pbkdf2_hmac("sha256", ...).
        {"1 iteration", "password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"2 iterations", "password", "salt", 2, 32,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"4096 iterations", "password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"long password and salt, 40 bytes", "passwordPASSWORDpassword",
         "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {"NUL bytes inside", std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "89b69d0516f829893c696226650a8687"},
        {"empty password", "", "salt", 1000, 32,
         "94fb56af3ea22e5d3ed1b054085b136ca301b75d8b406c802c489479f27387c6"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(std::string(fall.name));
        std::vector<unsigned char> ausgabe(fall.laenge);
        REQUIRE(win::pbkdf2Sha256(fall.passwort.data(), fall.passwort.size(),
                                  reinterpret_cast<const unsigned char *>(fall.salz.data()), fall.salz.size(),
                                  fall.runden, ausgabe.data(), ausgabe.size()));
        CHECK(hex(ausgabe) == fall.erwartet);
    }
}

TEST_CASE("a stored hash has our form and checks its own password alone")
{
    const std::string passwort = "zollst\xc3\xb6"
                                 "ck";
    const std::string hash = bilden(passwort, 1000);
    const std::vector<std::string> teile = felder(hash);
    REQUIRE(teile.size() == 5);
    CHECK(teile[0].empty());
    CHECK(teile[1] == "pbkdf2-sha256");
    CHECK(teile[2] == "i=1000");
    CHECK(teile[3].size() == 22); // 16 bytes, no padding
    CHECK(teile[4].size() == 43); // 32 bytes
    CHECK(kern::hashGestaltOk(hash));
    CHECK(hash.find(passwort) == std::string::npos);

    CHECK(pruefen(passwort, hash) == Vergleich::Gleich);
    CHECK(pruefen("zollstock", hash) == Vergleich::Ungleich);
    CHECK(pruefen(passwort + " ", hash) == Vergleich::Ungleich);
    CHECK(pruefen("", hash) == Vergleich::Ungleich);
    // Salted: the same password gives another hash, which checks it too.
    const std::string zweiter = bilden(passwort, 1000);
    CHECK(zweiter != hash);
    CHECK(pruefen(passwort, zweiter) == Vergleich::Gleich);
    // An empty text can be hashed, and checked.
    CHECK(pruefen("", bilden("", 1000)) == Vergleich::Gleich);
    // Through the core as the dialog asks.
    win::CngHashSystem system;
    CHECK(kern::passwortVergleichen(system, passwort.data(), passwort.size(), hash) == Pruefung::Richtig);
    CHECK(kern::passwortVergleichen(system, "kreide", 6, hash) == Pruefung::Falsch);
}

TEST_CASE("a changed hash that is still of our form is another password's")
{
    const std::string hash = bilden("kreide", 1000);
    std::vector<std::string> teile = felder(hash);
    struct Fall
    {
        const char *name;
        int feld;
        std::string wert;
    };
    const std::string salz = teile[3];
    const std::string ergebnis = teile[4];
    const Fall faelle[] = {
        {"another salt", 3, std::string(1, salz[0] == 'A' ? 'B' : 'A') + salz.substr(1)},
        {"another iteration count", 2, "i=1001"},
        {"another hash", 4, std::string(1, ergebnis[0] == 'A' ? 'B' : 'A') + ergebnis.substr(1)},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(std::string(fall.name));
        std::vector<std::string> geaendert = teile;
        geaendert[static_cast<std::size_t>(fall.feld)] = fall.wert;
        CHECK(pruefen("kreide", zusammen(geaendert)) == Vergleich::Ungleich);
    }
}

TEST_CASE("a hash not of our form is one the method cannot use")
{
    const std::string hash = bilden("kreide", 1000);
    const std::vector<std::string> teile = felder(hash);
    const std::string salz = teile[3];
    const std::string ergebnis = teile[4];
    struct Fall
    {
        const char *name;
        int feld; ///< -1: the whole text
        std::string wert;
    };
    const Fall faelle[] = {
        {"iterations 0", 2, "i=0"},
        {"iterations with a leading 0", 2, "i=01000"},
        {"iterations negative", 2, "i=-1000"},
        {"iterations with a sign", 2, "i=+1000"},
        {"iterations beyond the bound", 2, "i=10000001"},
        {"iterations far beyond", 2, "i=99999999999999999999"},
        {"iterations as hex", 2, "i=0x3e8"},
        {"no iteration number", 2, "i="},
        {"another key", 2, "r=1000"},
        {"a space in the iterations", 2, "i= 1000"},
        {"a salt one character short", 3, salz.substr(1)},
        {"a salt one character long", 3, salz + "A"},
        {"a salt with padding", 3, salz + "=="},
        {"a salt with a character beyond base64", 3, "*" + salz.substr(1)},
        {"a salt whose last character has bits beyond the bytes", 3, salz.substr(0, 21) + "B"},
        {"a hash one character short", 4, ergebnis.substr(1)},
        {"a hash with padding", 4, ergebnis + "="},
        {"a hash in URL-safe base64", 4, "-" + ergebnis.substr(1)},
        {"another method", 1, "pbkdf2-sha512"},
        {"the method in capitals", 1, "PBKDF2-SHA256"},
        {"yescrypt", -1, "$y$j9T$F5Jx5fExrKuPp53xLKQ..1$X3DX6M94c7o7TrM3Nc1bfWkYqkuVU9zjx1n/pLnJ3G5"},
        {"a field more", -1, hash + "$"},
        {"a field less", -1, "$pbkdf2-sha256$i=1000$" + salz},
        {"nothing but the method", -1, "$pbkdf2-sha256$"},
        {"empty", -1, ""},
        {"clear text", -1, "kreide"},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(std::string(fall.name));
        std::string geaendert = fall.wert;
        if (fall.feld >= 0) {
            std::vector<std::string> t = teile;
            t[static_cast<std::size_t>(fall.feld)] = fall.wert;
            geaendert = zusammen(t);
        }
        CAPTURE(geaendert);
        CHECK(pruefen("kreide", geaendert) == Vergleich::Unbrauchbar);
    }
    // The bound itself is a count a setting may have.
    std::vector<std::string> grenze = teile;
    grenze[2] = "i=10000000";
    CHECK(pruefen("kreide", zusammen(grenze)) == Vergleich::Ungleich);
}

TEST_CASE("a new hash at kosten 0 takes 600 000 iterations")
{
    const auto anfang = std::chrono::steady_clock::now();
    const std::string hash = bilden("zollstock", 0);
    const auto dauer = std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
    REQUIRE(felder(hash).size() == 5);
    CHECK(felder(hash)[2] == "i=600000");
    CHECK(pruefen("zollstock", hash) == Vergleich::Gleich);
    MESSAGE("hash at 600 000 iterations: " << dauer << " s");
    CHECK(bilden("zollstock", win::kHoechsteRunden + 1).empty());
}

TEST_CASE("the setting's file, read through the core")
{
    Ordner ordner;
    const std::wstring datei = ordner / L"passwort";
    const std::string hash = bilden("kreide", 1000);
    struct Fall
    {
        const char *name;
        const char *art; ///< "-" no file, "inhalt" a file, "ordner" a folder
        std::string inhalt;
        Pruefung pruefung;
        const wchar_t *meldung; ///< how the message begins
        bool mitHash = false;   ///< the core finds a hash in it, for the method to judge
    };
    const wchar_t *keines = L"Es ist kein Passwort eingerichtet.";
    const std::wstring unverstanden =
        L"Das Passwort kann nicht geprüft werden: Stoppfink versteht den Inhalt von " + datei + L" nicht.";
    const std::wstring keineDatei =
        L"Das Passwort kann nicht geprüft werden: " + datei + L" ist keine gewöhnliche Datei.";
    const Fall faelle[] = {
        {"no file", "-", "", Pruefung::NichtEingerichtet, keines},
        {"an empty file", "inhalt", "", Pruefung::NichtEingerichtet, keines},
        {"only comments and blank lines", "inhalt", "# Stoppfink\r\n\r\n  \r\n#\r\n",
         Pruefung::NichtEingerichtet, keines},
        {"two hashes", "inhalt", hash + "\r\n" + hash + "\r\n", Pruefung::NichtVerstanden,
         unverstanden.c_str()},
        {"clear text", "inhalt", "kreide\r\n", Pruefung::NichtVerstanden, unverstanden.c_str()},
        {"another method's hash", "inhalt",
         "$y$j9T$F5Jx5fExrKuPp53xLKQ..1$X3DX6M94c7o7TrM3Nc1bfWkYqkuVU9zjx1n\n", Pruefung::NichtVerstanden,
         unverstanden.c_str(), true},
        {"a hash behind 4 KiB of comments", "inhalt", std::string(4095, '#') + "\n" + hash,
         Pruefung::NichtVerstanden, unverstanden.c_str()},
        {"a folder", "ordner", "", Pruefung::NichtLesbar, keineDatei.c_str()},
        {"the hash", "inhalt", hash + "\r\n", Pruefung::Falsch, L"", true},
        {"the hash among comments, LF", "inhalt", "# gesetzt\n\n" + hash + "\n# danach\n", Pruefung::Falsch,
         L"", true},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(std::string(fall.name));
        DeleteFileW(datei.c_str());
        RemoveDirectoryW(datei.c_str());
        if (std::string(fall.art) == "inhalt")
            schreiben(datei, fall.inhalt);
        else if (std::string(fall.art) == "ordner")
            REQUIRE(CreateDirectoryW(datei.c_str(), nullptr));
        const win::Einstellung gelesen = win::einstellungLesen(datei);
        CHECK(gelesen.zustand == (fall.mitHash ? Pruefung::NichtEingerichtet : fall.pruefung));
        CHECK(gelesen.hash.empty() == !fall.mitHash);
        std::wstring meldung;
        CHECK(win::passwortPruefen(L"geheim", 6, datei, &meldung) == fall.pruefung);
        CHECK(meldung.rfind(fall.meldung, 0) == 0);
        if (fall.pruefung == Pruefung::Falsch) {
            CHECK(meldung.empty());
            CHECK(win::passwortPruefen(L"kreide", 6, datei, &meldung) == Pruefung::Richtig);
        } else {
            // Every message names the command that mends it, with the file.
            CHECK(meldung.size() > datei.size());
            CHECK(meldung.find(L" (als Administrator):\r\nstoppfink-passwort " + datei) !=
                  std::wstring::npos);
        }
    }
    RemoveDirectoryW(datei.c_str());
}

TEST_CASE("an entry no password can be is wrong, never right")
{
    Ordner ordner;
    const std::wstring datei = ordner / L"passwort";
    schreiben(datei, bilden(std::string(511, 'a'), 1000) + "\r\n");
    const std::wstring lang(511, L'a');
    CHECK(win::passwortPruefen(lang.data(), lang.size(), datei) == Pruefung::Richtig);
    const std::wstring laenger(512, L'a');
    CHECK(win::passwortPruefen(laenger.data(), laenger.size(), datei) == Pruefung::Falsch);
    const std::wstring mitNull(L"kr\0eide", 7);
    CHECK(win::passwortPruefen(mitNull.data(), mitNull.size(), datei) == Pruefung::Falsch);
}

TEST_CASE("setting the password writes one line of our hash, or nothing")
{
    Ordner ordner;
    const std::wstring datei = ordner / L"neu\\tiefer\\passwort";
    REQUIRE(win::passwortSetzen(L"kreide", datei, 1000) == L"");
    const std::string inhalt = lesen(datei);
    CHECK(inhalt.rfind("$pbkdf2-sha256$i=1000$", 0) == 0);
    CHECK(inhalt.size() >= 2);
    CHECK(inhalt.substr(inhalt.size() - 2) == "\r\n");
    CHECK(inhalt.find('\n') == inhalt.size() - 1);
    CHECK(win::passwortPruefen(L"kreide", 6, datei) == Pruefung::Richtig);
    CHECK(win::passwortPruefen(L"kreidf", 6, datei) == Pruefung::Falsch);

    // The rights of the folder it made are not checked here: Wine keeps no
    // access control lists and shows every file's as its owner's.
    const std::wstring neuerOrdner = ordner / L"neu\\tiefer";

    // A refused password changes nothing, and leaves no file of its own behind.
    const std::string vorher = lesen(datei);
    const struct
    {
        const wchar_t *passwort;
        kern::PasswortMangel mangel;
    } abgelehnt[] = {
        {L"", kern::PasswortMangel::Leer},
        {L"Kreide", kern::PasswortMangel::Grossbuchstabe},
        {L"krei\tde", kern::PasswortMangel::Steuerzeichen},
        {L"krei\x0378"
         L"de",
         kern::PasswortMangel::NichtVergeben},
    };
    for (const auto &fall : abgelehnt) {
        CAPTURE(win::utf8(fall.passwort));
        CHECK(win::passwortSetzen(fall.passwort, datei, 1000) == win::breit(kern::mangelText(fall.mangel)));
        CHECK(lesen(datei) == vorher);
    }
    WIN32_FIND_DATAW eintrag;
    int dateien = 0;
    const HANDLE suche = FindFirstFileW((neuerOrdner + L"\\*").c_str(), &eintrag);
    REQUIRE(suche != INVALID_HANDLE_VALUE);
    do {
        if (!(eintrag.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++dateien;
    } while (FindNextFileW(suche, &eintrag));
    FindClose(suche);
    CHECK(dateien == 1);

    // A setting marked read-only stays; the message says so, not that rights are missing.
    REQUIRE(SetFileAttributesW(datei.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::wstring meldung = win::passwortSetzen(L"tafel", datei, 1000);
    CAPTURE(win::utf8(meldung));
    CHECK(meldung == datei + L" ist schreibgeschützt. Es wurde nichts geändert.");
    CHECK(lesen(datei) == vorher);
    SetFileAttributesW(datei.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_CASE("where it may not write, it says that an administrator must set the password")
{
    // Wine gives a file system's refusal as Windows gives its own: sysfs
    // takes no new file, from root neither.
    if (GetFileAttributesW(L"Z:\\sys\\kernel") == INVALID_FILE_ATTRIBUTES) {
        MESSAGE("skipped: no Z:\\sys of Wine's");
        return;
    }
    const std::wstring meldung = win::passwortSetzen(L"tafel", L"Z:\\sys\\passwort", 1000);
    CAPTURE(win::utf8(meldung));
    CHECK(meldung ==
          L"Keine Berechtigung für den Ordner Z:\\sys: Nur ein Administrator darf das Passwort setzen. Bitte "
          L"stoppfink-passwort in einer Eingabeaufforderung ausführen, die als Administrator läuft. Es wurde "
          L"nichts geändert.");
    CHECK(GetFileAttributesW(L"Z:\\sys\\passwort") == INVALID_FILE_ATTRIBUTES);
}
