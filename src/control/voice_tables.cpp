// Voice tables of the Tev compatibility mode.
#include "control/voice_tables.h"

extern constexpr std::array<std::int8_t, SsgVoiceCount> DefaultSsgVoices = {
    81, 1, 1, 1, 1, -38, -38, -40, -38, -38, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 90, 90,
};

extern constexpr std::array<std::uint8_t, RhythmKeyCount> RhythmKeys = {36, 38, 49, 44, 47, 37};

namespace {

template <std::size_t N>
constexpr bool noZeroEntry(const std::array<std::int8_t, N>& table) {
    for (std::int8_t entry : table) {
        if (entry == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A brace list shorter than its array fills the rest with zeros, which no
// SSG entry may be.
static_assert(noZeroEntry(DefaultSsgVoices) && DefaultSsgVoices[21] == 90);
