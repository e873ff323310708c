// Length expressions of notes, rests and lengths, with their 1/100000-tick
// fractions and the part's carried remainder.
#pragma once

#include <cstdint>
#include <limits>

class FileStream;
class PartState;
class SongContext;

// Remainders are counted in 1/100000 tick; a carried remainder of 0.995 tick
// or more gives a length one extra tick.
constexpr std::int32_t FractionUnit = 100000;
constexpr std::int32_t FractionRoundUp = 99500;

// What the length readers give for a length beyond the range of a part's
// time, after reporting error 20: no note, rest or setting takes it.
constexpr std::int32_t LengthOutOfRange = std::numeric_limits<std::int32_t>::min();

// A length: number (or the default length), dots, then an optional '-'
// length or '/' tick mark. Sets part.lengthFraction; leaves fractionCarry for
// the caller to add to. The result may be negative, or LengthOutOfRange.
std::int32_t readLength(SongContext& song, PartState& part, FileStream& in);

// Lengths joined by '^', added up with their fractions. A negative first
// length counts as 0. LengthOutOfRange when any of them, or the sum, is too long.
std::int32_t readTiedLength(SongContext& song, PartState& part, FileStream& in);

// The length of a note, rest or tie: a final length below 0 is error 20 and
// lasts 0 ticks with no fraction, so that time never runs backwards. LengthOutOfRange
// (already reported) means the event does not take place.
std::int32_t readEventLength(SongContext& song, PartState& part, FileStream& in);
