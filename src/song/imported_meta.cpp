// The meta events of an imported file that a player cannot read, and how a
// report names one.
#include "song/imported_meta.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/console_texts.h"
#include "core/midi_vocabulary.h"
#include "output/midi_quantity.h"

namespace {

constexpr int MaxSharpsOrFlats = 7;

}  // namespace

// The length is tested before any data byte is read, so an event that is too short, even an empty
// one, is named without touching its data.
const char* unusableMetaKind(int type, const std::uint8_t* data, std::uint32_t length) {
    switch (type) {
        case midi::meta::Tempo:
            // The OR is 0 only when all three bytes are 0, which is a tempo of 0; 00 00 01 still
            // passes.
            return length != 3 || (data[0] | data[1] | data[2]) == 0
                       ? consoleText(ConsoleText::TempoName)
                       : nullptr;
        case midi::meta::TimeSignature:
            return length != 4 || data[0] == 0 ? consoleText(ConsoleText::TimeSignatureName)
                                               : nullptr;
        case midi::meta::KeySignature: {
            if (length != 2) {
                return consoleText(ConsoleText::KeySignatureName);
            }
            // The count is signed: 0xFD means -3, three flats. Read as unsigned it would be 253
            // and be refused.
            const int sharps = static_cast<std::int8_t>(data[0]);
            return sharps < -MaxSharpsOrFlats || sharps > MaxSharpsOrFlats || data[1] > 1
                       ? consoleText(ConsoleText::KeySignatureName)
                       : nullptr;
        }
        default:
            return nullptr;
    }
}

// The kind must not be nullptr, since it starts the string; a usable event's result cannot be
// passed on here.
std::string namedMetaEvent(const char* kind, int type, const std::uint8_t* data,
                           std::uint32_t length) {
    constexpr std::uint32_t ShownDataBytes = 8;
    std::string text = kind;
    // Room for a blank, two digits and the zero; the mask in put keeps each value to two digits.
    std::array<char, 4> hex{};
    const auto put = [&](unsigned value) {
        std::snprintf(hex.data(), hex.size(), " %02X", value & 0xFF);
        text += hex.data();
    };
    put(midi::MetaEvent);
    put(static_cast<unsigned>(type));
    std::array<std::uint8_t, MaxQuantityBytes> count{};
    // The length is shown as a variable-length quantity, so 200 appears as 81 48.
    const int countBytes = encodeQuantity(static_cast<std::int32_t>(length), count.data());
    for (int i = 0; i < countBytes; ++i) {
        put(count[static_cast<std::size_t>(i)]);
    }
    for (std::uint32_t i = 0; i < std::min(length, ShownDataBytes); ++i) {
        put(data[i]);
    }
    // Eight data bytes are shown whole; the dots start at nine.
    if (length > ShownDataBytes) {
        text += " ...";
    }
    return text;
}
