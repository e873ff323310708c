// Voice tables of the Tev compatibility mode: voice numbers mapped onto
// General MIDI programs, drum keys and octave shifts.
#pragma once

#include <array>
#include <cstdint>

#include "part/song_context.h"

constexpr std::size_t VoiceTableSize = 256;
constexpr std::size_t RhythmKeyCount = 6;

// A positive entry is the 1-based program to send; -k means drum key k on the
// drum channel. No entry is 0.
extern const std::array<std::int8_t, VoiceTableSize> ProgramMapTable;
// Semitones stored in the part's key shift for the same voice number.
extern const std::array<std::int8_t, VoiceTableSize> KeyShiftTable;
// The SSG voices 0 to 21 a song starts with (its SsgVoiceTable).
extern const std::array<std::int8_t, SsgVoiceCount> DefaultSsgVoices;
// The keys that the bits 0 to 5 of a rhythm strike play.
extern const std::array<std::uint8_t, RhythmKeyCount> RhythmKeys;
