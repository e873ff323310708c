// Voice tables of the Tev compatibility mode: the SSG voices and rhythm keys
// (the program map and key shifts are shared with the converter, in core/).
#pragma once

#include <array>
#include <cstdint>

#include "core/tev_voice_tables.h"
#include "part/song_context.h"

constexpr std::size_t RhythmKeyCount = 6;

// The SSG voices 0 to 21 a song starts with (its SsgVoiceTable).
extern const std::array<std::int8_t, SsgVoiceCount> DefaultSsgVoices;
// The keys that the bits 0 to 5 of a rhythm strike play.
extern const std::array<std::uint8_t, RhythmKeyCount> RhythmKeys;
