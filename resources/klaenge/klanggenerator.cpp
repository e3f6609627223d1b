// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writes the three default signals as 16-bit mono PCM WAV files: a short high
// tick for the last seconds, a rising two-tone chime for "Los" and a long low
// tone for "Halt", so that they are told apart without looking.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Ton
{
    double hertz;
    double sekunden;
};

void le(std::string &out, std::uint32_t wert, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((wert >> (8 * i)) & 0xFF));
}

std::vector<std::int16_t> erzeugen(const std::vector<Ton> &toene, double abklingen)
{
    std::vector<std::int16_t> proben;
    for (const Ton &ton : toene) {
        const int n = static_cast<int>(ton.sekunden * kRate);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double anschlag = std::min(1.0, t / 0.004);             // no click at the start
            const double ende = std::min(1.0, (ton.sekunden - t) / 0.01); // nor at the end
            const double huelle = anschlag * ende * std::exp(-abklingen * t);
            const double wert = std::sin(2 * kPi * ton.hertz * t) + 0.25 * std::sin(4 * kPi * ton.hertz * t);
            proben.push_back(static_cast<std::int16_t>(std::lround(0.6 * 32767 / 1.25 * huelle * wert)));
        }
    }
    return proben;
}

bool schreiben(const std::string &pfad, const std::vector<std::int16_t> &proben)
{
    const auto daten = static_cast<std::uint32_t>(proben.size() * 2);
    std::string wav = "RIFF";
    le(wav, 36 + daten, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2); // PCM
    le(wav, 1, 2); // mono
    le(wav, kRate, 4);
    le(wav, kRate * 2, 4);
    le(wav, 2, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, daten, 4);
    for (const std::int16_t probe : proben)
        le(wav, static_cast<std::uint16_t>(probe), 2);
    std::FILE *datei = std::fopen(pfad.c_str(), "wb");
    if (!datei)
        return false;
    const bool ok = std::fwrite(wav.data(), 1, wav.size(), datei) == wav.size();
    return std::fclose(datei) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string ordner = argv[1];
    const bool ok = schreiben(ordner + "/signal1.wav", erzeugen({{1320, 0.09}}, 25)) &&
                    schreiben(ordner + "/signal2.wav", erzeugen({{660, 0.16}, {990, 0.34}}, 3)) &&
                    schreiben(ordner + "/signal3.wav", erzeugen({{392, 0.9}}, 1.5));
    if (!ok)
        std::perror("klanggenerator");
    return ok ? 0 : 1;
}
