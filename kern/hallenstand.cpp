// SPDX-License-Identifier: GPL-3.0-or-later
#include "kern/hallenstand.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace kern {

namespace {

constexpr char kZiffern[] = "0123456789abcdef";

bool folgeByte(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

/**
 * The length of the valid UTF-8 sequence that begins at @p i of @p text
 * (which is not ASCII there), 0 when none does: the shortest form of a code
 * point up to U+10FFFF that is no surrogate, all of it within @p text.
 */
std::size_t folgeLaenge(const std::string &text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t laenge = 0;
    std::uint32_t wert = 0;
    std::uint32_t kleinster = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        laenge = 2;
        wert = b & 0x1Fu;
        kleinster = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        laenge = 3;
        wert = b & 0x0Fu;
        kleinster = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        laenge = 4;
        wert = b & 0x07u;
        kleinster = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < laenge)
        return 0;
    for (std::size_t k = 1; k < laenge; ++k) {
        const auto folge = static_cast<unsigned char>(text[i + k]);
        if (!folgeByte(folge))
            return 0;
        wert = wert << 6 | (folge & 0x3Fu);
    }
    if (wert < kleinster || (wert >= 0xD800 && wert <= 0xDFFF) || wert > 0x10FFFF)
        return 0;
    return laenge;
}

void hexByte(std::string &ziel, unsigned wert)
{
    ziel += kZiffern[(wert >> 4) & 0xF];
    ziel += kZiffern[wert & 0xF];
}

} // namespace

HallenPhase hallenPhase(Laufphase phase)
{
    switch (phase) {
    case Laufphase::Vorbereitung:
        return HallenPhase::Vorbereitung;
    case Laufphase::Arbeit:
        return HallenPhase::Arbeit;
    case Laufphase::Halt:
        return HallenPhase::Halt;
    case Laufphase::Keine:
        break;
    }
    return HallenPhase::Bereit;
}

std::string phasenName(HallenPhase phase)
{
    switch (phase) {
    case HallenPhase::Vorbereitung:
        return "vorbereitung";
    case HallenPhase::Arbeit:
        return "arbeit";
    case HallenPhase::Halt:
        return "halt";
    case HallenPhase::Bereit:
        break;
    }
    return "bereit";
}

void LaufEnde::schritt(Laufphase phase, std::int64_t jetztMs)
{
    switch (phase) {
    case Laufphase::Halt:
        // The moment "Halt" came, not the later steps while it stands.
        if (m_phase != Laufphase::Halt)
            m_ende = jetztMs;
        break;
    case Laufphase::Vorbereitung:
    case Laufphase::Arbeit:
        m_ende.reset();
        break;
    case Laufphase::Keine:
        break;
    }
    m_phase = phase;
}

std::string webFarbe(TColor farbe)
{
    std::string wert = "#";
    hexByte(wert, rotVon(farbe));
    hexByte(wert, gruenVon(farbe));
    hexByte(wert, blauVon(farbe));
    return wert;
}

std::string jsonText(const std::string &text)
{
    std::string json;
    json.reserve(text.size() + 2);
    json += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) {
            // The line has always been made from the text as UTF-16, into
            // which a byte that is no UTF-8 came as U+FFFD, one for each.
            const std::size_t laenge = folgeLaenge(text, i);
            if (laenge == 0) {
                json += "\xEF\xBF\xBD";
                ++i;
            } else {
                json.append(text, i, laenge);
                i += laenge;
            }
            continue;
        }
        ++i;
        switch (b) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\b':
            json += "\\b";
            break;
        case '\f':
            json += "\\f";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (b < 0x20) {
                json += "\\u00";
                hexByte(json, b);
            } else {
                json += static_cast<char>(b);
            }
        }
    }
    json += '"';
    return json;
}

std::string jsonZeile(const HallenStand &stand, std::uint64_t schritt)
{
    // The keys in the order of their names, as the line has always had them.
    std::string json = "{\"ende\":";
    json += stand.ende ? std::to_string(*stand.ende) : "null";
    json += ",\"farbe\":\"" + webFarbe(stand.farbe) + "\",\"lauf\":" + (stand.lauf ? "true" : "false") +
            ",\"lichter\":[";
    for (std::size_t i = 0; i < stand.lichter.size(); ++i) {
        if (i > 0)
            json += ',';
        json += '"' + webFarbe(stand.lichter[i]) + '"';
    }
    json +=
        "],\"name\":" + jsonText(stand.name) + ",\"phase\":\"" + phasenName(stand.phase) + "\",\"schritt\":";
    // A count past the largest signed one has always been written as the
    // negative number of the same bits; no run gets there.
    if (schritt > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        json += '-' + std::to_string(0 - schritt);
    else
        json += std::to_string(schritt);
    json += ",\"text\":" + jsonText(stand.text) + '}';
    return json;
}

} // namespace kern
