// The parts that the Tev compatibility mode treats apart: the three SSG
// parts and the rhythm part.
#pragma once

#include <cstdint>

constexpr int FirstSsgPartIndex = 3;
constexpr int LastSsgPartIndex = 5;
constexpr int RhythmPartIndex = 9;
constexpr std::uint8_t DrumChannel = 9;

inline bool isSsgPart(int partIndex) {
    return partIndex >= FirstSsgPartIndex && partIndex <= LastSsgPartIndex;
}

inline bool isRhythmPart(int partIndex) {
    return partIndex == RhythmPartIndex;
}

// The channel a voice selection gives back to a part: its own index, folded
// onto the 16 channels for the parts beyond the sixteenth.
inline std::uint8_t ownChannel(int partIndex) {
    return static_cast<std::uint8_t>(partIndex % 16);
}
