// The voice tables of the Tev dialect, shared by the compiler's Tev
// compatibility mode and the converter: one copy, so the two programs cannot
// disagree on what a voice number means.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t VoiceTableSize = 256;

// By voice number: a positive entry is the 1-based program to send; -k means
// drum key k on the drum channel. No entry is 0.
// Rows of 16 entries; the comment names the first voice number of the row.
inline constexpr std::array<std::int8_t, VoiceTableSize> ProgramMapTable = {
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

// By voice number: the semitones a voice sounds shifted by.
inline constexpr std::array<std::int8_t, VoiceTableSize> KeyShiftTable = {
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

namespace tev_voice_tables_detail {

constexpr bool noZeroProgram() {
    for (std::int8_t entry : ProgramMapTable) {
        if (entry == 0) {
            return false;
        }
    }
    return true;
}

constexpr bool shiftsWithinTwoOctaves() {
    for (std::int8_t shift : KeyShiftTable) {
        if (shift < -24 || shift > 24) {
            return false;
        }
    }
    return true;
}

}  // namespace tev_voice_tables_detail

// A brace list shorter than its array fills the rest with zeros, which no
// program entry may be; the key shifts end on a known row.
static_assert(tev_voice_tables_detail::noZeroProgram() && ProgramMapTable[255] == 1);
static_assert(tev_voice_tables_detail::shiftsWithinTwoOctaves() && KeyShiftTable[250] == -24);
