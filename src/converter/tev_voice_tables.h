// The voice tables of the converter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/tev_voice_tables.h"

namespace converter {

constexpr std::size_t DrumNoteCount = 8;
constexpr std::size_t TevVoiceCount = VoiceTableSize;

// The note that stands in for each drum key, in the target dialect.
extern const std::array<std::string_view, DrumNoteCount> DrumNoteTable;

// By Tev voice number: a positive entry is the program to select; 0 or below
// a drum voice whose negation indexes DrumNoteTable.
extern const std::array<std::int8_t, TevVoiceCount> TevProgramMap;

// By Tev voice number: the octaves by which the voice sounds shifted.
extern const std::array<std::int8_t, TevVoiceCount> TevOctaveShiftTable;

}  // namespace converter
