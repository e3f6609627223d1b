// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on Win32's own calls, through the core's policy: real
// files in a folder of the test's own under the temporary folder.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include "kern/cp1252.h"
#include "kern/einstelldatei.h"
#include "windows/basis/text.h"
#include "windows/einstellungen/einstelldatei.h"
#include "windows/einstellungen/einstelldialog.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Box = kern::DateiMeldung::Box;
using Bytes = std::vector<std::uint8_t>;

/** A folder of its own for one case, removed with everything in it at the end. */
class Ordner
{
public:
    explicit Ordner(const std::wstring &name)
    {
        wchar_t temp[MAX_PATH + 1];
        const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
        REQUIRE(n > 0);
        m_pfad = std::wstring(temp, n) + L"stoppfink-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++s_zaehler) + L"-" + name + L"\\";
        REQUIRE(CreateDirectoryW(m_pfad.c_str(), nullptr));
    }
    ~Ordner() { entfernen(m_pfad); }
    Ordner(const Ordner &) = delete;
    Ordner &operator=(const Ordner &) = delete;

    const std::wstring &pfad() const { return m_pfad; }
    std::wstring datei() const { return m_pfad + L"Einstell.DAT"; }

    /** The entries of the folder, "." and ".." left out. */
    std::vector<std::wstring> eintraege() const
    {
        std::vector<std::wstring> namen;
        WIN32_FIND_DATAW fund;
        HANDLE suche = FindFirstFileW((m_pfad + L"*").c_str(), &fund);
        if (suche == INVALID_HANDLE_VALUE)
            return namen;
        do {
            const std::wstring name = fund.cFileName;
            if (name != L"." && name != L"..")
                namen.push_back(name);
        } while (FindNextFileW(suche, &fund));
        FindClose(suche);
        return namen;
    }

private:
    static void entfernen(const std::wstring &ordner)
    {
        WIN32_FIND_DATAW fund;
        HANDLE suche = FindFirstFileW((ordner + L"*").c_str(), &fund);
        if (suche != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = fund.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring voll = ordner + name;
                SetFileAttributesW(voll.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (fund.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    entfernen(voll + L"\\");
                else
                    DeleteFileW(voll.c_str());
            } while (FindNextFileW(suche, &fund));
            FindClose(suche);
        }
        RemoveDirectoryW(ordner.c_str());
    }

    static inline int s_zaehler = 0;
    std::wstring m_pfad;
};

void schreibeDatei(const std::wstring &name, const Bytes &bytes)
{
    HANDLE h =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD n = 0;
    REQUIRE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr));
    REQUIRE(n == bytes.size());
    REQUIRE(CloseHandle(h));
}

Bytes leseDatei(const std::wstring &name)
{
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    Bytes bytes(4096);
    DWORD n = 0;
    REQUIRE(ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr));
    CloseHandle(h);
    bytes.resize(n);
    return bytes;
}

Bytes alsBytes(const EinstellBild &bild)
{
    return Bytes(bild.begin(), bild.end());
}

/** Values unlike the defaults in every field, with a name the code page has beyond ASCII. */
TEinstellDaten bekannteWerte()
{
    TEinstellDaten daten;
    daten.VorbSekunden = 25;
    daten.VorbSignalAb = 7;
    daten.ArbeitSignalAb = 12;
    daten.ArbeitSekunden = 0x1234; // both bytes matter
    daten.TimerFaktor = 5;
    daten.Anzeige = 0;
    daten.Tonsignal = 1;
    daten.WavSignal1.setText(kern::nachCp1252(u"Gl\u00f6ckchen \u20ac.wav"));
    daten.WavSignal2.setText("los.wav");
    daten.WavSignal3.setText(std::string(250, 'h'));
    daten.Fuellbyte = 0;
    return daten;
}

TEinstellDaten mitStandardWerten()
{
    TEinstellDaten daten;
    StandardWerte(daten);
    return daten;
}

} // namespace

TEST_CASE("a file of the other program's image loads byte for byte, and a save writes that image")
{
    Ordner ordner(L"bild");
    const TEinstellDaten bekannt = bekannteWerte();
    schreibeDatei(ordner.datei(), alsBytes(alsBild(bekannt)));

    win::EinstellDateiWin datei(ordner.datei());
    TEinstellDaten geladen = mitStandardWerten();
    const kern::DateiMeldung laden = kern::einstellungenLaden(geladen, datei, true);
    CHECK(laden.box == Box::Keine);
    CHECK(alsBild(geladen) == alsBild(bekannt));
    CHECK(kern::ausCp1252(geladen.WavSignal1.text()) == u"Gl\u00f6ckchen \u20ac.wav");

    geladen.ArbeitSekunden = 99;
    const kern::DateiMeldung speichern = kern::einstellungenSpeichern(geladen, datei, true, "egal");
    CHECK(speichern.box == Box::Keine);
    CHECK(leseDatei(ordner.datei()) == alsBytes(alsBild(geladen)));
}

TEST_CASE("a file longer than the record keeps its tail on a save")
{
    Ordner ordner(L"lang");
    Bytes inhalt = alsBytes(alsBild(bekannteWerte()));
    for (int i = 0; i < 32; ++i)
        inhalt.push_back(static_cast<std::uint8_t>(0xA0 + i));
    schreibeDatei(ordner.datei(), inhalt);

    win::EinstellDateiWin datei(ordner.datei());
    const TEinstellDaten neu = mitStandardWerten();
    CHECK(kern::einstellungenSpeichern(neu, datei, true, "egal").box == Box::Keine);
    Bytes erwartet = alsBytes(alsBild(neu));
    erwartet.insert(erwartet.end(), inhalt.begin() + 768, inhalt.end());
    CHECK(leseDatei(ordner.datei()) == erwartet);
}

TEST_CASE("a file of ten bytes gives its five numbers and the read error")
{
    Ordner ordner(L"kurz");
    const Bytes zehn{25, 0, 7, 0, 12, 0, 0x34, 0x12, 5, 0};
    schreibeDatei(ordner.datei(), zehn);

    win::EinstellDateiWin datei(ordner.datei());
    TEinstellDaten daten = mitStandardWerten();
    const kern::DateiMeldung meldung = kern::einstellungenLaden(daten, datei, true);
    CHECK(meldung.box == Box::Standard);
    CHECK(meldung.text == "Stream-Lesefehler");
    CHECK(daten.VorbSekunden == 25);
    CHECK(daten.ArbeitSekunden == 0x1234);
    CHECK(daten.TimerFaktor == 5);
    CHECK(daten.Anzeige == 1); // the defaults behind the ten bytes
    CHECK(daten.WavSignal1.text() == "signal1.wav");
}

TEST_CASE("without a file the defaults stay, and the first save creates it whole")
{
    Ordner ordner(L"leer");
    win::EinstellDateiWin datei(ordner.datei());
    TEinstellDaten daten = mitStandardWerten();
    CHECK(kern::einstellungenLaden(daten, datei, true).box == Box::Keine);
    CHECK(alsBild(daten) == alsBild(mitStandardWerten()));

    const TEinstellDaten bekannt = bekannteWerte();
    CHECK(kern::einstellungenSpeichern(bekannt, datei, true, "egal").box == Box::Keine);
    CHECK(leseDatei(ordner.datei()) == alsBytes(alsBild(bekannt)));
    // Nothing left beside it: the file was written under a name of its own and moved.
    CHECK(ordner.eintraege() == std::vector<std::wstring>{L"Einstell.DAT"});
}

TEST_CASE("a folder of that name is no file, and cannot be saved over")
{
    Ordner ordner(L"ordner");
    REQUIRE(CreateDirectoryW(ordner.datei().c_str(), nullptr));
    win::EinstellDateiWin datei(ordner.datei());
    TEinstellDaten daten = mitStandardWerten();
    CHECK(kern::einstellungenLaden(daten, datei, true).box == Box::Keine);
    const kern::DateiMeldung meldung = kern::einstellungenSpeichern(daten, datei, true, "egal");
    CHECK(meldung.box == Box::Hinweis);
    CHECK(meldung.text == "Fehler beim Erzeugen einer neuen Einstellungs-Datei!");
    CHECK(ordner.eintraege() == std::vector<std::wstring>{L"Einstell.DAT"});
}

TEST_CASE("what a killed save of a process that is gone left beside the file goes with the next save")
{
    Ordner ordner(L"reste");
    // No process has an id this large: Windows hands out multiples of four far below it.
    const std::wstring rest = ordner.datei() + L".4000000000.neu";
    const std::wstring fremd = ordner.datei() + L".alt";
    schreibeDatei(rest, Bytes(100, 1));
    schreibeDatei(fremd, Bytes(5, 2));
    win::EinstellDateiWin datei(ordner.datei());
    CHECK(kern::einstellungenSpeichern(mitStandardWerten(), datei, true, "egal").box == Box::Keine);
    const std::vector<std::wstring> erwartet{L"Einstell.DAT", L"Einstell.DAT.alt"};
    std::vector<std::wstring> gefunden = ordner.eintraege();
    std::sort(gefunden.begin(), gefunden.end());
    CHECK(gefunden == erwartet);
}

TEST_CASE("a file that cannot be opened: the policy's message, and the file unchanged")
{
    struct Fall
    {
        const char *name;
        bool offenGehalten; ///< another handle holds it without sharing; else it is read-only
        Box laden;
        const char *ladeText;
    };
    const Fall faelle[] = {
        {"held open without sharing", true, Box::Fehler,
         "Die Einstellungs-Datei\rkonnte nicht ge\xc3\xb6"
         "ffnet werden!"},
        {"read-only", false, Box::Keine, ""},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        Ordner ordner(L"gesperrt");
        const Bytes inhalt = alsBytes(alsBild(bekannteWerte()));
        schreibeDatei(ordner.datei(), inhalt);
        HANDLE halter = INVALID_HANDLE_VALUE;
        if (fall.offenGehalten) {
            halter = CreateFileW(ordner.datei().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            REQUIRE(halter != INVALID_HANDLE_VALUE);
        } else {
            REQUIRE(SetFileAttributesW(ordner.datei().c_str(), FILE_ATTRIBUTE_READONLY));
        }

        win::EinstellDateiWin datei(ordner.datei());
        TEinstellDaten daten = mitStandardWerten();
        const kern::DateiMeldung laden = kern::einstellungenLaden(daten, datei, true);
        CHECK(laden.box == fall.laden);
        CHECK(laden.text == fall.ladeText);
        if (fall.laden == Box::Fehler)
            CHECK(alsBild(daten) == alsBild(mitStandardWerten()));

        const std::string name = win::utf8(ordner.datei());
        const kern::DateiMeldung speichern =
            kern::einstellungenSpeichern(mitStandardWerten(), datei, true, name);
        CHECK(speichern.box == Box::Hinweis);
        CHECK(speichern.text == " Fehler beim Speichern von: \r" + name);

        if (halter != INVALID_HANDLE_VALUE)
            CloseHandle(halter);
        CHECK(leseDatei(ordner.datei()) == inhalt);
        CHECK(ordner.eintraege() == std::vector<std::wstring>{L"Einstell.DAT"});
    }
}

TEST_CASE("another copy reading the file does not keep this one from reading it")
{
    Ordner ordner(L"lesend");
    const TEinstellDaten bekannt = bekannteWerte();
    schreibeDatei(ordner.datei(), alsBytes(alsBild(bekannt)));
    HANDLE leser = CreateFileW(ordner.datei().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(leser != INVALID_HANDLE_VALUE);
    win::EinstellDateiWin datei(ordner.datei());
    TEinstellDaten daten = mitStandardWerten();
    CHECK(kern::einstellungenLaden(daten, datei, true).box == Box::Keine);
    CHECK(alsBild(daten) == alsBild(bekannt));
    // ...but a save waits for no reader: it cannot open the file and says so.
    CHECK(kern::einstellungenSpeichern(daten, datei, true, "egal").box == Box::Hinweis);
    CloseHandle(leser);
}

TEST_CASE("the working folder's file, in a folder named beyond the code page")
{
    // Umlaut, euro sign (in Windows-1252) and s-cedilla (not in it): the wide calls carry all three.
    Ordner ordner(L"\u00dcbung-\u20ac-\u015f");
    wchar_t vorher[MAX_PATH + 1];
    REQUIRE(GetCurrentDirectoryW(MAX_PATH + 1, vorher) > 0);
    REQUIRE(SetCurrentDirectoryW(ordner.pfad().c_str()));
    win::einstellPfadSetzen(); // as the main window does when it is made
    win::EinstellDatei = L"Einstell.DAT";
    CHECK(win::utf8(win::EinstellPfad) == win::utf8(ordner.pfad()));

    win::Einstellungen = bekannteWerte();
    win::EinstellungenSpeichern(); // a failure would show a box and leave no file
    CHECK(leseDatei(ordner.datei()) == alsBytes(alsBild(bekannteWerte())));

    StandardWerte(win::Einstellungen);
    win::EinstellungenLaden();
    CHECK(alsBild(win::Einstellungen) == alsBild(bekannteWerte()));

    REQUIRE(SetCurrentDirectoryW(vorher));
}

TEST_CASE("the settings folder always ends in one backslash, a drive root too")
{
    struct Fall
    {
        const wchar_t *ordner;
        const wchar_t *pfad;
    };
    wchar_t vorher[MAX_PATH + 1];
    REQUIRE(GetCurrentDirectoryW(MAX_PATH + 1, vorher) > 0);
    for (const Fall &fall : {Fall{L"C:\\", L"C:\\"}, Fall{L"C:\\windows", L"C:\\windows\\"}}) {
        CAPTURE(win::utf8(fall.ordner));
        REQUIRE(SetCurrentDirectoryW(fall.ordner));
        win::einstellPfadSetzen();
        CHECK(win::EinstellPfad == fall.pfad);
    }
    REQUIRE(SetCurrentDirectoryW(vorher));
}
