// The converter's voice tables against entries of the compiler's tables.
#include "converter/tev_voice_tables.h"

#include <gtest/gtest.h>

using converter::DrumNoteTable;
using converter::TevOctaveShiftTable;
using converter::TevProgramMap;

TEST(TevVoiceTables, ProgramMapKeepsProgramsAndIndexesDrumNotes) {
    struct Case {
        int voice;
        // Above zero it is the program written after '@': voice 0 becomes @7. Zero or below marks
        // a drum voice, and the negated entry is the index into DrumNoteTable: 219 holds -7, which
        // picks O2A#.
        int entry;
    };
    const Case cases[] = {
        {0, 7},    {1, 59},    {14, 124}, {57, 61},  {58, -1},  {59, -6}, {83, 0},
        {84, -1},  {85, -3},   {86, -4},  {87, -2},  {192, 63}, {194, 0}, {195, -4},
        {196, -2}, {213, 113}, {214, -1}, {215, -1}, {216, 0},  {217, 0}, {218, 0},
        {219, -7}, {220, -3},  {221, 34}, {255, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TevProgramMap[c.voice], c.entry) << "voice " << c.voice;
    }
}

TEST(TevVoiceTables, OctaveShiftsTruncateTowardZero) {
    struct Case {
        int voice;
        int shift;  // semitones in the compiler's table
        // The semitones divided by 12 with the fraction dropped: 19 gives 1, and -8 gives 0 where
        // rounding down would give -1.
        int octaves;
    };
    const Case cases[] = {
        {0, -12, -1}, {2, 0, 0},   {4, -24, -2}, {16, 12, 1}, {18, -5, 0},
        {35, 19, 1},  {37, 24, 2}, {51, 7, 0},   {53, -8, 0}, {212, -5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TevOctaveShiftTable[c.voice], c.octaves) << "voice " << c.voice;
    }
}

TEST(TevVoiceTables, DrumNotes) {
    // The order matters, as the program map refers to these notes by position. A note added to the
    // table needs its string here too, because the loop runs to the table's size.
    const char* expected[] = {"O2C/", "O2D/", "O3C#", "O2F#", "O2B/", "O2C#", "O3G#", "O2A#"};
    for (std::size_t i = 0; i < DrumNoteTable.size(); ++i) {
        EXPECT_EQ(DrumNoteTable[i], expected[i]);
    }
}
