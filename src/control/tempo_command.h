// The tempo command T and the one encoding of a tempo meta event.
#pragma once

#include <array>
#include <cstdint>

class SongContext;
class PartState;
class TempStream;

constexpr int MinTempo = 1;
constexpr int MaxTempo = 1000;
constexpr int TempoMessageLength = 6;

// FF 51 03 and the microseconds per quarter note, most significant byte first.
std::array<std::uint8_t, TempoMessageLength> tempoMessage(int beatsPerMinute);

// T n: the song's tempo, written on the conductor track at the part's time.
void tempoCommand(SongContext& song, PartState& part, TempStream& in, int command);
