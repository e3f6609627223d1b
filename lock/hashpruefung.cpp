// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/hashpruefung.h"

#include <cerrno>
#include <crypt.h>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(kPasswortHoechstens == CRYPT_MAX_PASSPHRASE_SIZE - 1, "crypt's limit includes the final NUL");

namespace {

Einstellung nichtLesbar(int fehler)
{
    Einstellung einstellung;
    einstellung.zustand = Pruefung::NichtLesbar;
    einstellung.fehler = fehler;
    return einstellung;
}

} // namespace

void wischen(void *daten, std::size_t groesse)
{
    explicit_bzero(daten, groesse);
}

Einstellung einstellungLesen(const char *pfad)
{
    // Only a regular file is a setting. Anything else is not even opened:
    // opening a FIFO or a device can wait for good, or act (a writer waiting
    // at a FIFO goes on). A symbolic link is followed: the setting lies where
    // only root writes, and an administrator may keep it as a link
    // (alternatives, a configuration shared between machines).
    struct stat info
    {
    };
    if (::stat(pfad, &info) != 0)
        return errno == ENOENT ? Einstellung() : nichtLesbar(errno);
    if (!S_ISREG(info.st_mode))
        return nichtLesbar(0);
    // The name may lead elsewhere by now: not blocking, and what was opened is checked again.
    const int fd = ::open(pfad, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Einstellung() : nichtLesbar(errno);
    Einstellung einstellung;
    if (::fstat(fd, &info) != 0) {
        einstellung = nichtLesbar(errno);
    } else if (!S_ISREG(info.st_mode)) {
        einstellung = nichtLesbar(0);
    } else {
        // One byte more than a setting may have tells one that is too long.
        std::string inhalt(kern::kEinstellungHoechstens + 1, '\0');
        std::size_t gelesen = 0;
        int fehler = 0;
        while (gelesen < inhalt.size()) {
            const ssize_t n = ::read(fd, &inhalt[gelesen], inhalt.size() - gelesen);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fehler = errno;
            if (n <= 0)
                break;
            gelesen += static_cast<std::size_t>(n);
        }
        if (fehler != 0) {
            einstellung = nichtLesbar(fehler);
        } else {
            inhalt.resize(gelesen);
            const kern::HashEinstellung ausgelegt = kern::hashEinstellungAuslegen(inhalt);
            einstellung.zustand = ausgelegt.zustand;
            einstellung.hash = ausgelegt.hash;
        }
    }
    ::close(fd);
    return einstellung;
}

std::string CryptHashSystem::hashBilden(const char *klartext, std::size_t laenge, unsigned long kosten)
{
    char salz[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$y$", kosten, nullptr, 0, salz, sizeof salz))
        return std::string();
    if (laenge > static_cast<std::size_t>(kPasswortHoechstens))
        return std::string(); // the core never asks for it: crypt takes no such phrase
    char phrase[kPasswortHoechstens + 1] = {};
    std::memcpy(phrase, klartext, laenge);
    auto daten = std::make_unique<crypt_data>();
    std::memset(daten.get(), 0, sizeof(crypt_data));
    const char *ergebnis = crypt_r(phrase, salz, daten.get());
    std::string hash = ergebnis && ergebnis[0] != '*' ? std::string(ergebnis) : std::string();
    wischen(daten.get(), sizeof(crypt_data));
    wischen(phrase, sizeof phrase);
    return hash;
}

kern::PasswortHashSystem::Vergleich CryptHashSystem::pruefen(const char *klartext, std::size_t laenge,
                                                             const std::string &gespeicherterHash)
{
    if (laenge > static_cast<std::size_t>(kPasswortHoechstens))
        return Vergleich::Ungleich; // the core never asks for it: no password is that long
    char phrase[kPasswortHoechstens + 1] = {};
    std::memcpy(phrase, klartext, laenge);
    auto daten = std::make_unique<crypt_data>();
    std::memset(daten.get(), 0, sizeof(crypt_data));
    const char *ergebnis = crypt_r(phrase, gespeicherterHash.c_str(), daten.get());
    // crypt_r reports an unusable setting with a result that starts with '*'.
    Vergleich vergleich = Vergleich::Unbrauchbar;
    if (ergebnis && ergebnis[0] != '*')
        vergleich = kern::gleichInKonstanterZeit(ergebnis, gespeicherterHash) ? Vergleich::Gleich
                                                                              : Vergleich::Ungleich;
    wischen(daten.get(), sizeof(crypt_data));
    wischen(phrase, sizeof phrase);
    return vergleich;
}

Pruefung hashPruefen(const char *klartext, std::size_t laenge, const std::string &hash)
{
    CryptHashSystem system;
    return kern::passwortVergleichen(system, klartext, laenge, hash);
}
