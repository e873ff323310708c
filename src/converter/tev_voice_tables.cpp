// The voice tables of the converter: drum note texts, and the program map
// and octave shifts derived from the Tev voice tables the compiler reads too.
#include "converter/tev_voice_tables.h"

#include <cstddef>

namespace converter {

namespace {

struct DrumVoice {
    std::uint8_t voice;
    std::uint8_t drumNote;  // index into DrumNoteTable
};

// The drum voices of the map with the drum note text that stands in for
// each of their keys.
constexpr std::array<DrumVoice, 17> DrumVoices = {{
    {58, 1},
    {59, 6},
    {83, 0},
    {84, 1},
    {85, 3},
    {86, 4},
    {87, 2},
    {194, 0},
    {195, 4},
    {196, 2},
    {214, 1},
    {215, 1},
    {216, 0},
    {217, 0},
    {218, 0},
    {219, 7},
    {220, 3},
}};

constexpr bool isDrumVoice(std::size_t voice) {
    for (const DrumVoice& drum : DrumVoices) {
        if (drum.voice == voice) {
            return true;
        }
    }
    return false;
}

// The drum voices are exactly the entries that the compiler sends to
// channel 10; a slip in either list fails the build.
constexpr bool drumVoicesMatchProgramMap() {
    for (std::size_t voice = 0; voice < TevVoiceCount; ++voice) {
        if ((ProgramMapTable[voice] < 0) != isDrumVoice(voice) || ProgramMapTable[voice] == 0) {
            return false;
        }
    }
    for (const DrumVoice& drum : DrumVoices) {
        if (drum.drumNote >= DrumNoteCount) {
            return false;
        }
    }
    return true;
}
static_assert(drumVoicesMatchProgramMap());

constexpr std::array<std::int8_t, TevVoiceCount> deriveProgramMap() {
    std::array<std::int8_t, TevVoiceCount> map{};
    for (std::size_t voice = 0; voice < TevVoiceCount; ++voice) {
        map[voice] = ProgramMapTable[voice];
    }
    for (const DrumVoice& drum : DrumVoices) {
        map[drum.voice] = static_cast<std::int8_t>(-drum.drumNote);
    }
    return map;
}

// The converter moves whole octaves only; the semitones of a shift that is
// not a multiple of 12 are dropped (division truncates toward zero).
constexpr std::array<std::int8_t, TevVoiceCount> deriveOctaveShifts() {
    std::array<std::int8_t, TevVoiceCount> shifts{};
    for (std::size_t voice = 0; voice < TevVoiceCount; ++voice) {
        shifts[voice] = static_cast<std::int8_t>(KeyShiftTable[voice] / 12);
    }
    return shifts;
}

}  // namespace

const std::array<std::string_view, DrumNoteCount> DrumNoteTable = {
    "O2C/", "O2D/", "O3C#", "O2F#", "O2B/", "O2C#", "O3G#", "O2A#",
};

const std::array<std::int8_t, TevVoiceCount> TevProgramMap = deriveProgramMap();
const std::array<std::int8_t, TevVoiceCount> TevOctaveShiftTable = deriveOctaveShifts();

}  // namespace converter
