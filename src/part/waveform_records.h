// The waveform definitions and their running instances kept by the song.
#pragma once

#include <array>
#include <cstdint>

constexpr int WaveformCount = 24;
constexpr int WaveformCodeSize = 499;
constexpr int WaveformTemplateSize = 50;
constexpr std::uint8_t WaveformNotDefined = 0xFF;
constexpr std::int8_t WaveformSlotFree = -1;  // 0xFF as a signed owner

struct WaveformDefinition {
    std::uint8_t header = WaveformNotDefined;  // 0 once defined
    std::array<std::uint8_t, WaveformCodeSize> code{};
    std::int16_t unit = 0;
};

struct WaveformInstance {
    std::int8_t owner = WaveformSlotFree;  // index of the registering part
    std::uint8_t definition = 0;
    std::uint16_t count = 0;
    std::uint16_t start = 0;
    std::array<std::int16_t, WaveformTemplateSize> messageTemplate{};
};
