// SPDX-License-Identifier: GPL-3.0-or-later
//
// stoppfink-pruefen: checks a password against Stoppfink's setting for a
// user who may not read it. Installed setgid to the one group that may read
// the setting; so it reads only that file, named by the build, takes no
// argument and no environment variable, reads the entry from standard input
// (no more than a password can be long) and answers by its exit status
// alone. It adds no pause after a wrong entry: the dialog it answers for
// has none, and the hash's own cost is what each try costs.

#include "lock/hashpruefung.h"

#include <cerrno>
#include <unistd.h>

namespace {

int status(const Einstellung &einstellung)
{
    switch (einstellung.zustand) {
    case Pruefung::NichtEingerichtet:
        return pruefer::kNichtEingerichtet;
    case Pruefung::NichtVerstanden:
        return pruefer::kNichtVerstanden;
    default:
        return einstellung.fehler == 0 ? pruefer::kKeineDatei : pruefer::kNichtLesbar;
    }
}

} // namespace

#ifdef __SANITIZE_ADDRESS__
// A setgid process may not be traced, not even by itself, and the leak
// checker must trace it: under the sanitizers it would fail every answer.
extern "C" int __lsan_is_turned_off()
{
    return 1;
}
#endif

int main(int argc, char **)
{
    if (argc > 1)
        return pruefer::kAufruf;
    // One byte more than a password may have tells an entry that is too long; the rest is not read.
    char eingabe[kPasswortHoechstens + 1];
    std::size_t gelesen = 0;
    while (gelesen < sizeof eingabe) {
        const ssize_t n = ::read(STDIN_FILENO, eingabe + gelesen, sizeof eingabe - gelesen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            wischen(eingabe, sizeof eingabe);
            return pruefer::kAufruf;
        }
        if (n == 0)
            break;
        gelesen += static_cast<std::size_t>(n);
    }
    const Einstellung einstellung = einstellungLesen(STOPPFINK_PASSWORT_DATEI);
    int antwort = status(einstellung);
    if (!einstellung.hash.empty()) {
        switch (hashPruefen(eingabe, gelesen, einstellung.hash)) {
        case Pruefung::Richtig:
            antwort = pruefer::kRichtig;
            break;
        case Pruefung::Falsch:
            antwort = pruefer::kFalsch;
            break;
        default:
            antwort = pruefer::kNichtVerstanden;
        }
    }
    wischen(eingabe, sizeof eingabe);
    return antwort;
}
