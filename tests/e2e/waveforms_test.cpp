// Whole program: continuous changes and waveforms from source to MIDI file,
// read back by the decoder and by midicsv.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/song_test.h"

namespace {

using WaveformsTest = e2e::SongTest;

// The lines of a dump that contain text.
std::string linesWith(const std::string& dump, const std::string& text) {
    std::istringstream in(dump);
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(text) != std::string::npos) {
            out += line + "\n";
        }
    }
    return out;
}

TEST_F(WaveformsTest, VolumeRampUnderAWholeNote) {
    const std::string dump = compile("P1: X(0,127,1) c1 X(64);", {"/F0"});
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string volume = linesWith(dump, " B0 0B ");
    // A new value every 3 ticks, the end value exactly at the end of the
    // note, then the single value of the next command.
    EXPECT_EQ(volume.substr(0, 44), "0 B0 0B 00\n3 B0 0B 01\n6 B0 0B 03\n9 B0 0B 05\n");
    EXPECT_NE(volume.find("189 B0 0B 7D\n192 B0 0B 7F\n192 B0 0B 40\n"), std::string::npos)
        << volume;
    EXPECT_NE(dump.find("0 90 3C 64\n"), std::string::npos);
    EXPECT_NE(dump.find("168 90 3C 00\n"), std::string::npos);
}

TEST_F(WaveformsTest, DefinedWaveformAndGlideUnderOneNote) {
    const std::string dump = compile(
        "W: 1, 8, 10, 1, -10, 1, G, 1, 0;\n"
        "P1: \\W(64, 1, xB0, 1, ?, E, 1) c1 _e0,32;",
        {"/F0"});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(linesWith(dump, " B0 01 "),
              "0 B0 01 40\n0 B0 01 4A\n24 B0 01 40\n48 B0 01 4A\n72 B0 01 40\n96 B0 01 4A\n"
              "120 B0 01 40\n144 B0 01 4A\n168 B0 01 40\n192 B0 01 4A\n");
    // The bend range of 12 around the note's start, the glide, the centre
    // at the note's end.
    EXPECT_EQ(linesWith(dump, " B0 6") + linesWith(dump, " B0 06 ") + linesWith(dump, " E0 "),
              "0 B0 65 00\n0 B0 64 00\n1 B0 65 7F\n2 B0 64 7F\n0 B0 06 0C\n"
              "0 E0 00 40\n6 E0 00 45\n12 E0 00 4A\n18 E0 00 4F\n24 E0 00 54\n30 E0 2A 55\n"
              "192 E0 00 40\n");
}

TEST_F(WaveformsTest, RegisteredWaveformGoesOnOverATie) {
    const std::string dump = compile(
        "W: 1, 8, 10, 1, -10, 1, G, 1, 0;\n"
        "P1: \\WR(64, 1, xB0, 11, ?) c2^2 c2;",
        {"/F0"});
    EXPECT_EQ(result.status, 0) << result.out;
    // c2^2 is one note; its waveform does not start again at the tie. The
    // next note starts it from the beginning.
    EXPECT_EQ(dump,
              "0 B0 0B 40\n0 B0 0B 4A\n0 90 3C 64\n24 B0 0B 40\n48 B0 0B 4A\n72 B0 0B 40\n"
              "96 B0 0B 4A\n120 B0 0B 40\n144 B0 0B 4A\n168 B0 0B 40\n180 90 3C 00\n"
              "192 B0 0B 40\n192 B0 0B 4A\n192 90 3C 64\n216 B0 0B 40\n240 B0 0B 4A\n"
              "264 B0 0B 40\n276 90 3C 00\n288 FF 2F\n");
}

TEST_F(WaveformsTest, LevelThreeSsgVoicePlaysItsShapeAtEveryNote) {
    const std::string dump = compile("P1: ,,,V10 @1 c4 c4;", {"/Y3"});
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string volume = linesWith(dump, " B3 0B ");
    // V10 sends its volume (80); each note starts preset 1 again from 80.
    EXPECT_EQ(volume.substr(0, 48), "24 B3 0B 50\n24 B3 0B 50\n26 B3 0B 60\n28 B3 0B 58\n");
    EXPECT_NE(volume.find("70 B3 0B 20\n72 B3 0B 50\n74 B3 0B 60\n"), std::string::npos) << volume;
}

TEST_F(WaveformsTest, GlideWithoutANoteLetterIsAnError) {
    EXPECT_EQ(compile("P1: c4 _9;"), "<no file>");
    EXPECT_EQ(result.status, 2);
    const std::string report = "P1: c4 _\033[45m9\033[0m;\n[Error 021] 未定義の文字'9'があります\n";
    EXPECT_NE(result.out.find(report), std::string::npos) << result.out;
}

TEST_F(WaveformsTest, DefinitionWithAnErrorStopsTheRun) {
    EXPECT_EQ(compile("W: 1, 8, 10, 1, B, 2, 1;\nP1: c4;"), "<no file>");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.out.find("[Error 020] 数値が範囲外です\n"), std::string::npos) << result.out;
}

}  // namespace
