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

constexpr std::size_t kHoechstens = 4096; // a hash, and room for a few comments

bool gleichInKonstanterZeit(const char *a, const char *b)
{
    const std::size_t la = std::strlen(a);
    const std::size_t lb = std::strlen(b);
    const std::size_t n = la > lb ? la : lb;
    unsigned char unterschied = la == lb ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i)
        unterschied |= static_cast<unsigned char>((i < la ? a[i] : 0) ^ (i < lb ? b[i] : 0));
    return unterschied == 0;
}

Einstellung nichtLesbar(int fehler)
{
    Einstellung einstellung;
    einstellung.zustand = Pruefung::NichtLesbar;
    einstellung.fehler = fehler;
    return einstellung;
}

bool leer(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

/** The hash in a setting's text: its one line that is neither blank nor a comment. */
Einstellung auslegen(const std::string &inhalt)
{
    Einstellung einstellung;
    int zeilen = 0;
    std::size_t anfang = 0;
    while (anfang <= inhalt.size()) {
        std::size_t ende = inhalt.find('\n', anfang);
        if (ende == std::string::npos)
            ende = inhalt.size();
        std::size_t von = anfang;
        std::size_t bis = ende;
        while (von < bis && leer(inhalt[von]))
            ++von;
        while (bis > von && leer(inhalt[bis - 1]))
            --bis;
        if (von < bis && inhalt[von] != '#') {
            ++zeilen;
            einstellung.hash.assign(inhalt, von, bis - von);
        }
        anfang = ende + 1;
    }
    if (zeilen == 0)
        return einstellung;
    // A hash is one line of crypt's alphabet behind a "$" prefix.
    const std::string &hash = einstellung.hash;
    if (zeilen > 1 || hash[0] != '$' || hash.find(':') != std::string::npos ||
        hash.find('\0') != std::string::npos) {
        Einstellung unverstanden;
        unverstanden.zustand = Pruefung::NichtVerstanden;
        return unverstanden;
    }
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
        std::string inhalt(kHoechstens + 1, '\0');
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
        } else if (gelesen > kHoechstens) {
            einstellung.zustand = Pruefung::NichtVerstanden;
        } else {
            inhalt.resize(gelesen);
            einstellung = auslegen(inhalt);
        }
    }
    ::close(fd);
    return einstellung;
}

Pruefung hashPruefen(const char *klartext, std::size_t laenge, const std::string &hash)
{
    // crypt_r answers a phrase it does not take with the same '*' result as an
    // unusable setting, and would read a NUL as the end. No password that can
    // be set is like that, so such an entry is wrong; the setting is still
    // hashed, with an empty phrase, so a broken one is reported all the same.
    const bool unmoeglich = laenge > static_cast<std::size_t>(kPasswortHoechstens) ||
                            std::memchr(klartext, '\0', laenge) != nullptr;
    char phrase[kPasswortHoechstens + 1] = {};
    if (!unmoeglich)
        std::memcpy(phrase, klartext, laenge);
    auto daten = std::make_unique<crypt_data>();
    std::memset(daten.get(), 0, sizeof(crypt_data));
    const char *ergebnis = crypt_r(phrase, hash.c_str(), daten.get());
    // crypt_r reports an unusable setting with a result that starts with '*'.
    Pruefung pruefung = Pruefung::NichtVerstanden;
    if (ergebnis && ergebnis[0] != '*')
        pruefung = !unmoeglich && gleichInKonstanterZeit(ergebnis, hash.c_str()) ? Pruefung::Richtig
                                                                                 : Pruefung::Falsch;
    wischen(daten.get(), sizeof(crypt_data));
    wischen(phrase, sizeof phrase);
    return pruefung;
}
