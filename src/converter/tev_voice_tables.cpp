// The voice tables of the converter: drum note texts, and the program map
// and octave shifts derived from the voice tables of the compiler's Tev
// compatibility mode.
#include "converter/tev_voice_tables.h"

#include <cstddef>

namespace converter {

namespace {

// The compiler's program map: a positive entry is the 1-based program, a
// negative entry -k drum key k on channel 10.
constexpr std::array<std::int8_t, TevVoiceCount> ProgramMapTable = {
    7,   59,  49,  3,   38,  17,  20,  74,  69,  72,  12,  7,   99,  1,   124, 17,   // 0
    87,  31,  28,  80,  17,  58,  63,  57,  62,  60,  6,   6,   5,   27,  38,  27,   // 16
    17,  18,  17,  17,  74,  73,  69,  72,  14,  12,  14,  108, 105, 8,   7,   13,   // 32
    47,  63,  23,  115, 48,  77,  84,  80,  97,  61,  -40, -56, 114, 114, 114, 14,   // 48
    43,  59,  72,  27,  74,  39,  38,  85,  79,  94,  9,   43,  36,  9,   79,  72,   // 64
    69,  100, 80,  -36, -38, -42, -48, -57, 34,  82,  28,  1,   17,  49,  57,  14,   // 80
    74,  31,  30,  31,  30,  5,   1,   6,   3,   3,   1,   7,   8,   5,   3,   2,    // 96
    3,   1,   6,   6,   3,   17,  17,  19,  17,  17,  17,  23,  18,  26,  26,  26,   // 112
    30,  30,  30,  31,  30,  37,  34,  38,  37,  34,  39,  40,  30,  51,  87,  87,   // 128
    52,  51,  51,  47,  63,  42,  63,  49,  49,  17,  17,  17,  17,  60,  57,  57,   // 144
    57,  61,  39,  64,  63,  103, 85,  80,  81,  69,  40,  72,  72,  73,  74,  75,   // 160
    76,  74,  61,  74,  74,  80,  81,  54,  26,  91,  88,  47,  84,  31,  40,  40,   // 176
    63,  63,  -36, -27, -59, 38,  39,  63,  31,  69,  85,  90,  88,  105, 108, 108,  // 192
    108, 47,  47,  47,  47,  113, -38, -38, -36, -35, -36, -46, -42, 34,  35,  40,   // 208
    40,  34,  37,  38,  36,  72,  75,  75,  75,  17,  17,  69,  57,  57,  57,  59,   // 224
    58,  7,   61,  41,  5,   37,  19,  21,  74,  69,  72,  44,  7,   88,  1,   1,    // 240
};

// The compiler's key shifts in semitones.
constexpr std::array<std::int8_t, TevVoiceCount> KeyShiftTable = {
    -12, -12, 0,   -12, -24, -12, 0,   0,   -12, -12, -12, -12, 0,   -12, 0,   0,    // 0
    12,  -24, -5,  12,  -12, -12, -12, 0,   -12, 0,   -12, -12, -12, -12, -24, -24,  // 16
    0,   -12, 0,   19,  0,   24,  -12, -12, 0,   0,   0,   -12, -12, -12, -12, -12,  // 32
    -12, -12, 0,   7,   -12, -8,  0,   0,   0,   -12, 0,   0,   7,   4,   0,   0,    // 48
    -24, -24, -12, -12, 0,   -24, -24, 0,   12,  -12, 0,   -12, -24, 0,   12,  -12,  // 64
    7,   12,  0,   0,   0,   0,   0,   0,   -24, -12, -12, -12, -12, -12, -12, -12,  // 80
    -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -24, -12, -12, -12,  // 96
    -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, 0,   -12, -12, -12, -12,  // 112
    -12, -12, -12, -12, -12, -24, -24, -24, -24, -24, -24, -24, -24, -12, 0,   0,    // 128
    -12, 4,   -12, -12, -12, -12, -12, 4,   4,   -12, -12, -12, -12, -12, -12, -12,  // 144
    -12, -12, -24, -12, -12, 0,   0,   -12, 0,   -12, -12, -12, -12, 0,   -12, -12,  // 160
    0,   -12, -12, -12, -12, -12, -12, -12, -12, 0,   -12, -12, -12, -24, -24, -24,  // 176
    -24, -12, 0,   0,   -24, -24, -12, -24, -24, 0,   -12, -12, -12, -12, -12, -12,  // 192
    -12, -12, -12, -12, -5,  0,   0,   0,   0,   0,   0,   0,   -24, -24, -24, -24,  // 208
    -24, -24, -24, -24, -12, -12, -24, -12, -12, -12, -24, -12, -12, -12, -12, -12,  // 224
    -12, -12, 0,   -12, -24, 0,   -12, -12, -12, -12, -24, -12, -12, 0,   0,   0,    // 240
};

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
