// The message of a continuous change or waveform: a template of words, some
// of them marking the places the changing value goes into.
#pragma once

#include <array>
#include <cstdint>

#include "part/waveform_records.h"

// What the value of a change is and how it fills a marked place.
//   Value     a 7-bit value, one byte;
//   PitchBend -8192 to 8191, the place and the next word take the LSB and MSB
//             of value + 8192;
//   Tempo     beats per minute, the place and the next two words take the
//             microseconds per quarter note, most significant byte first.
enum class ChangeKind : std::uint8_t { Value = 1, PitchBend = 2, Tempo = 3 };

constexpr int MaxMarkedPlaces = 4;
constexpr std::int32_t BendCentre = 8192;
constexpr std::int32_t MinBend = -8192;
constexpr std::int32_t MaxBend = 8191;

struct ChangeMessage {
    std::array<std::uint8_t, WaveformTemplateSize> bytes{};
    int length = 0;
    ChangeKind kind = ChangeKind::Value;
    std::array<int, MaxMarkedPlaces> places{};
    int placeCount = 0;
};

// The message bytes are the low bytes of the count words (at most
// WaveformTemplateSize); a negative word marks a place. After a marked place
// the words that take the rest of the value are passed over; places beyond
// the fourth get no value.
ChangeMessage makeChangeMessage(const std::int16_t* words, int count, ChangeKind kind);

// Fill every marked place; bytes that would lie beyond the message are not
// written.
void putDataByte(ChangeMessage& message, int byte);                  // held to 0..127
void putBend(ChangeMessage& message, std::int32_t value);            // 7-bit halves of value + 8192
void putTempo(ChangeMessage& message, std::int32_t beatsPerMinute);  // above 0
