// SPDX-License-Identifier: GPL-3.0-or-later
//
// Finds the program's three signals in a recording: prints one line per sound
// heard, its start in seconds and what it is: S1 (the second tick, 1320 Hz),
// S2 ("Los", 660 then 990 Hz), S3 ("Halt", 392 Hz), or X for any other sound.
//
// usage: klanganalyse RECORDING.wav      (16-bit PCM, any rate and channels)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t le(const std::string &d, std::size_t pos, int bytes)
{
    std::uint32_t wert = 0;
    for (int i = 0; i < bytes; ++i)
        wert |= std::uint32_t(static_cast<unsigned char>(d[pos + i])) << (8 * i);
    return wert;
}

/** Power of one frequency in a frame (Goertzel). */
double leistung(const std::vector<double> &rahmen, double hertz, double rate)
{
    const double k = 2 * std::cos(2 * M_PI * hertz / rate);
    double s1 = 0, s2 = 0;
    for (const double x : rahmen) {
        const double s0 = x + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / double(rahmen.size() * rahmen.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::ifstream datei(argv[1], std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(datei)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) {
        std::fprintf(stderr, "not a WAV file\n");
        return 1;
    }
    int kanaele = 0, bits = 0;
    double rate = 0;
    std::size_t daten = 0, ende = 0;
    for (std::size_t pos = 12; pos + 8 <= d.size();) {
        const std::string id = d.substr(pos, 4);
        std::size_t groesse = le(d, pos + 4, 4);
        if (id == "fmt " && pos + 24 <= d.size()) {
            kanaele = int(le(d, pos + 10, 2));
            rate = le(d, pos + 12, 4);
            bits = int(le(d, pos + 22, 2));
        } else if (id == "data") {
            daten = pos + 8;
            // A recorder stopped by a signal may leave the size unset: read to the end.
            ende = groesse == 0 || daten + groesse > d.size() ? d.size() : daten + groesse;
            break;
        }
        pos += 8 + groesse + (groesse & 1);
    }
    if (!daten || bits != 16 || kanaele < 1 || rate <= 0) {
        std::fprintf(stderr, "need 16-bit PCM\n");
        return 1;
    }

    // Each 20 ms frame gets a class: '-' quiet, '1' '2' '3' a signal, 'X' other sound.
    const std::size_t proRahmen = std::size_t(rate * 0.02);
    const std::size_t schritt = std::size_t(kanaele) * 2;
    std::string klassen;
    std::vector<double> rahmen;
    for (std::size_t pos = daten; pos + schritt <= ende; pos += schritt) {
        rahmen.push_back(static_cast<std::int16_t>(le(d, pos, 2)) / 32768.0);
        if (rahmen.size() < proRahmen)
            continue;
        double energie = 0;
        for (const double x : rahmen)
            energie += x * x;
        energie /= double(rahmen.size());
        char art = '-';
        if (energie > 1e-5) {
            const double p1 = leistung(rahmen, 1320, rate);
            const double p2 = std::max(leistung(rahmen, 660, rate), leistung(rahmen, 990, rate));
            const double p3 = leistung(rahmen, 392, rate);
            const double beste = std::max({p1, p2, p3});
            // A pure tone puts about half its energy into its Goertzel bin.
            art = beste < 0.15 * energie ? 'X' : beste == p1 ? '1' : beste == p2 ? '2' : '3';
        }
        klassen += art;
        rahmen.clear();
    }

    // A sound is a run of at least two frames of one class; runs of the same
    // class less than 100 ms apart (a frame where "Los" changes its pitch,
    // say) are one sound.
    char letzte = 0;
    std::size_t letztesEnde = 0;
    for (std::size_t i = 0; i < klassen.size();) {
        std::size_t j = i;
        while (j < klassen.size() && klassen[j] == klassen[i])
            ++j;
        const char art = klassen[i];
        if (art != '-' && j - i >= 2) {
            if (art != letzte || i - letztesEnde > 5)
                std::printf("%.3f %s\n", double(i) * 0.02,
                            art == 'X' ? "X" : (std::string("S") + art).c_str());
            letzte = art;
            letztesEnde = j;
        }
        i = j;
    }
    return 0;
}
