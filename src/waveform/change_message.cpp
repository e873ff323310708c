// The message of a continuous change or waveform: a template of words, some
// of them marking the places the changing value goes into.
#include "waveform/change_message.h"

#include <algorithm>

#include "output/data_byte.h"

namespace {

constexpr std::int32_t MicrosecondsPerMinute = 60000000;
// Below 4 beats a minute the quarter note does not fit into the 24 bits.
constexpr std::int32_t MaxQuarterMicroseconds = 0xFFFFFF;

int wordsPerPlace(ChangeKind kind) {
    return static_cast<int>(kind);
}

void putBytes(ChangeMessage& message, const std::uint8_t* value) {
    const int width = wordsPerPlace(message.kind);
    for (int p = 0; p < message.placeCount; ++p) {
        const int at = message.places[static_cast<std::size_t>(p)];
        for (int i = 0; i < width && at + i < message.length; ++i) {
            message.bytes[static_cast<std::size_t>(at + i)] = value[i];
        }
    }
}

}  // namespace

ChangeMessage makeChangeMessage(const std::int16_t* words, int count, ChangeKind kind) {
    ChangeMessage message;
    message.kind = kind;
    message.length = std::clamp(count, 0, WaveformTemplateSize);
    for (int i = 0; i < message.length; ++i) {
        // A marked place that gets no value (beyond the fourth) stays 0.
        message.bytes[static_cast<std::size_t>(i)] =
            words[i] < 0 ? 0 : static_cast<std::uint8_t>(words[i] & 0xFF);
    }
    for (int i = 0; i < message.length; ++i) {
        if (words[i] >= 0) {
            continue;
        }
        if (message.placeCount < MaxMarkedPlaces) {
            message.places[static_cast<std::size_t>(message.placeCount++)] = i;
        }
        i += wordsPerPlace(kind) - 1;
    }
    return message;
}

void putDataByte(ChangeMessage& message, int byte) {
    const std::uint8_t value[3] = {static_cast<std::uint8_t>(clampDataByte(byte)), 0, 0};
    putBytes(message, value);
}

void putBend(ChangeMessage& message, std::int32_t value) {
    const std::int32_t v = value + BendCentre;
    const std::uint8_t halves[3] = {static_cast<std::uint8_t>(v & 0x7F),
                                    static_cast<std::uint8_t>((v >> 7) & 0x7F), 0};
    putBytes(message, halves);
}

void putTempo(ChangeMessage& message, std::int32_t beatsPerMinute) {
    const std::int32_t u =
        std::min(MicrosecondsPerMinute / std::max(beatsPerMinute, 1), MaxQuarterMicroseconds);
    const std::uint8_t quarter[3] = {static_cast<std::uint8_t>((u >> 16) & 0xFF),
                                     static_cast<std::uint8_t>((u >> 8) & 0xFF),
                                     static_cast<std::uint8_t>(u & 0xFF)};
    putBytes(message, quarter);
}
