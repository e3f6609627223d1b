// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/passwort/cnghash.h"

#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace win {

namespace {

constexpr char kZeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/** The bytes of @p daten in base64, without the padding "=". */
std::string base64(const unsigned char *daten, std::size_t laenge)
{
    std::string text;
    text.reserve((laenge * 4 + 2) / 3);
    for (std::size_t i = 0; i < laenge; i += 3) {
        const std::size_t rest = laenge - i;
        const unsigned long block = (static_cast<unsigned long>(daten[i]) << 16) |
                                    (rest > 1 ? static_cast<unsigned long>(daten[i + 1]) << 8 : 0) |
                                    (rest > 2 ? daten[i + 2] : 0);
        text.push_back(kZeichen[(block >> 18) & 63]);
        text.push_back(kZeichen[(block >> 12) & 63]);
        if (rest > 1)
            text.push_back(kZeichen[(block >> 6) & 63]);
        if (rest > 2)
            text.push_back(kZeichen[block & 63]);
    }
    return text;
}

int zeichenWert(char zeichen)
{
    const char *stelle = std::strchr(kZeichen, zeichen);
    return zeichen != '\0' && stelle ? static_cast<int>(stelle - kZeichen) : -1;
}

/**
 * Exactly @p laenge bytes from @p text, base64 without padding, into
 * @p ziel: the one text that encodes them, so the bits beyond the last byte
 * are 0. Anything else is no field of ours.
 */
bool base64Lesen(std::string_view text, unsigned char *ziel, std::size_t laenge)
{
    if (text.size() != (laenge * 4 + 2) / 3)
        return false;
    unsigned long block = 0;
    int bits = 0;
    std::size_t n = 0;
    for (const char zeichen : text) {
        const int wert = zeichenWert(zeichen);
        if (wert < 0)
            return false;
        block = (block << 6) | static_cast<unsigned long>(wert);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            ziel[n++] = static_cast<unsigned char>((block >> bits) & 0xFF);
        }
    }
    block &= (1UL << bits) - 1;
    return n == laenge && block == 0;
}

/** A stored hash taken apart; the bytes are wiped when it goes. */
struct Gespeichert
{
    unsigned long runden = 0;
    std::array<unsigned char, kSalzBytes> salz{};
    std::array<unsigned char, kHashBytes> hash{};
    ~Gespeichert()
    {
        wischen(salz.data(), salz.size());
        wischen(hash.data(), hash.size());
    }
};

/** The iteration field "i=N": N in decimal, no sign, no leading 0, 1 to kHoechsteRunden. */
bool rundenLesen(std::string_view feld, unsigned long &runden)
{
    if (feld.size() < 3 || feld.substr(0, 2) != "i=" || feld[2] == '0' || feld.size() > 2 + 8)
        return false;
    unsigned long wert = 0;
    for (const char zeichen : feld.substr(2)) {
        if (zeichen < '0' || zeichen > '9')
            return false;
        wert = wert * 10 + static_cast<unsigned long>(zeichen - '0');
    }
    if (wert > kHoechsteRunden)
        return false;
    runden = wert;
    return true;
}

bool auslegen(std::string_view text, Gespeichert &gespeichert)
{
    std::string_view felder[5];
    std::size_t anzahl = 0;
    std::size_t anfang = 0;
    for (;;) {
        const std::size_t ende = text.find('$', anfang);
        if (anzahl == 5)
            return false;
        felder[anzahl++] = text.substr(anfang, ende == text.npos ? text.npos : ende - anfang);
        if (ende == text.npos)
            break;
        anfang = ende + 1;
    }
    return anzahl == 5 && felder[0].empty() && felder[1] == kHashVerfahren &&
           rundenLesen(felder[2], gespeichert.runden) &&
           base64Lesen(felder[3], gespeichert.salz.data(), gespeichert.salz.size()) &&
           base64Lesen(felder[4], gespeichert.hash.data(), gespeichert.hash.size());
}

} // namespace

unsigned long hashRunden(const std::string &hash) noexcept
{
    Gespeichert gespeichert;
    const bool ok = auslegen(hash, gespeichert);
    return ok ? gespeichert.runden : 0;
}

void wischen(void *daten, std::size_t groesse) noexcept
{
    SecureZeroMemory(daten, groesse);
}

bool pbkdf2Sha256(const char *passwort, std::size_t laenge, const unsigned char *salz, std::size_t salzLaenge,
                  unsigned long long runden, unsigned char *ausgabe, std::size_t ausgabeLaenge) noexcept
{
    if (laenge > ULONG_MAX || salzLaenge > ULONG_MAX || ausgabeLaenge > ULONG_MAX || runden == 0) {
        wischen(ausgabe, ausgabeLaenge);
        return false;
    }
    // The clear text goes to CNG where it lies, never copied: CNG keeps its
    // HMAC state in memory of its own, which it clears when it frees it.
    BCRYPT_ALG_HANDLE algorithmus = nullptr;
    NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithmus, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG);
    if (BCRYPT_SUCCESS(status)) {
        // An empty password is a valid one; CNG wants a pointer all the same.
        static unsigned char leer = 0;
        auto *klartext = laenge ? reinterpret_cast<PUCHAR>(const_cast<char *>(passwort)) : &leer;
        status = BCryptDeriveKeyPBKDF2(algorithmus, klartext, static_cast<ULONG>(laenge),
                                       const_cast<PUCHAR>(salz), static_cast<ULONG>(salzLaenge), runden,
                                       ausgabe, static_cast<ULONG>(ausgabeLaenge), 0);
        BCryptCloseAlgorithmProvider(algorithmus, 0);
    }
    if (!BCRYPT_SUCCESS(status)) {
        wischen(ausgabe, ausgabeLaenge);
        return false;
    }
    return true;
}

std::string CngHashSystem::hashBilden(const char *klartext, std::size_t laenge, unsigned long kosten) noexcept
{
    const unsigned long runden = kosten == 0 ? kStandardRunden : kosten;
    if (runden > kHoechsteRunden)
        return std::string();
    std::array<unsigned char, kSalzBytes> salz{};
    std::array<unsigned char, kHashBytes> hash{};
    std::string ergebnis;
    try {
        if (BCRYPT_SUCCESS(BCryptGenRandom(nullptr, salz.data(), static_cast<ULONG>(salz.size()),
                                           BCRYPT_USE_SYSTEM_PREFERRED_RNG)) &&
            pbkdf2Sha256(klartext, laenge, salz.data(), salz.size(), runden, hash.data(), hash.size())) {
            ergebnis = std::string("$") + kHashVerfahren + "$i=" + std::to_string(runden) + "$" +
                       base64(salz.data(), salz.size()) + "$" + base64(hash.data(), hash.size());
        }
    } catch (...) {
        ergebnis.clear(); // out of memory: no hash
    }
    wischen(salz.data(), salz.size());
    wischen(hash.data(), hash.size());
    return ergebnis;
}

kern::PasswortHashSystem::Vergleich CngHashSystem::pruefen(const char *klartext, std::size_t laenge,
                                                           const std::string &gespeicherterHash) noexcept
{
    Gespeichert gespeichert;
    if (!auslegen(gespeicherterHash, gespeichert))
        return Vergleich::Unbrauchbar;
    std::array<unsigned char, kHashBytes> hash{};
    Vergleich vergleich = Vergleich::Unbrauchbar;
    if (pbkdf2Sha256(klartext, laenge, gespeichert.salz.data(), gespeichert.salz.size(), gespeichert.runden,
                     hash.data(), hash.size())) {
        const auto bytes = [](const std::array<unsigned char, kHashBytes> &b) {
            return std::string_view(reinterpret_cast<const char *>(b.data()), b.size());
        };
        vergleich = kern::gleichInKonstanterZeit(bytes(hash), bytes(gespeichert.hash)) ? Vergleich::Gleich
                                                                                       : Vergleich::Ungleich;
    }
    wischen(hash.data(), hash.size());
    return vergleich;
}

} // namespace win
