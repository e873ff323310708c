// The gate of notes: how long a note sounds within its length.
#pragma once

#include <cstdint>

class FileStream;
class PartState;
class SongContext;

// Gate values: 0 to MaxGateFraction sound that many 128ths of the length; a
// negative value sounds the length minus that many ticks; AbsoluteGate + n
// sounds exactly n ticks.
constexpr std::int16_t MaxGateFraction = 8000;
constexpr std::int16_t AbsoluteGate = 8192;

// Reads the gate syntax after 'Q' (n, -n, '(' scale ')', '+' ticks, '/'
// length) into target; Q(n) sets the part's gateScale instead.
void readGate(SongContext& song, PartState& part, FileStream& in, std::int16_t& target);

// Sounding ticks of a note of the given length, never below 0.
std::int32_t gateTicks(std::int16_t gate, std::int32_t length);
