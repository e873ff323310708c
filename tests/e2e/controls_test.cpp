// Whole program: the control commands from source to MIDI file, read back
// by the decoder and by midicsv.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/song_test.h"

namespace {

using ControlsTest = e2e::SongTest;

TEST_F(ControlsTest, TempoProgramAndVelocityEnvelope) {
    EXPECT_EQ(compile("P1: T120 @1 V(20,100,1) c4c4c4c4c4;"),
              "0 FF 51 07 A1 20\n0 FF 2F\n--\n"
              "0 C0 00\n0 90 3C 14\n42 90 3C 00\n48 90 3C 28\n90 90 3C 00\n96 90 3C 3C\n"
              "138 90 3C 00\n144 90 3C 50\n186 90 3C 00\n192 90 3C 64\n234 90 3C 00\n240 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

TEST_F(ControlsTest, ProgramChangePrecedesTheNoteOnItsTick) {
    EXPECT_EQ(compile("P1: r4 @5 c4, @P100 X90 @V(x50) d4;", {"/SN"}),
              "0 FF 2F\n--\n47 C0 04\n48 90 3C 64\n90 90 3C 00\n96 FF 2F\n--\n"
              "0 B1 0A 64\n0 B1 0B 5A\n0 91 3E 50\n42 91 3E 00\n48 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

TEST_F(ControlsTest, CancelledNoteOffsAndNullPairsLeaveNoTrace) {
    // & moves the chord's note-offs; the slur's RPN write keeps its null
    // pair, the cancelled note-off of c is gone.
    EXPECT_EQ(compile("P1: \\(ceg)4 & r4 c4%e4 g4;"),
              "0 FF 2F\n--\n"
              "0 90 3C 64\n0 90 40 64\n0 90 43 64\n48 90 3C 00\n48 90 40 00\n48 90 43 00\n"
              "96 90 3C 64\n142 B0 65 00\n143 B0 64 00\n144 B0 06 0C\n144 E0 2A 55\n"
              "145 B0 65 7F\n146 B0 64 7F\n186 90 3C 00\n192 E0 00 40\n192 90 43 64\n"
              "234 90 43 00\n240 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

TEST_F(ControlsTest, PortamentoSlur) {
    EXPECT_EQ(compile("P1: c4$e4;"),
              "0 FF 2F\n--\n0 90 3C 64\n48 B0 05 30\n48 B0 54 3C\n48 90 40 64\n48 90 3C 00\n"
              "90 90 40 00\n96 FF 2F\n");
}

TEST_F(ControlsTest, SynchronisedPartsStartTogether) {
    EXPECT_EQ(compile("P1: c1; P1: ,@T1 c4;", {"/SN"}),
              "0 FF 2F\n--\n0 90 3C 64\n168 90 3C 00\n192 FF 2F\n--\n"
              "192 91 3C 64\n234 91 3C 00\n240 FF 2F\n");
}

TEST_F(ControlsTest, CompatibilityVoicesAndVolume) {
    EXPECT_EQ(compile("P1: @58 c4 @0 c4 X100;", {"/Y1"}),
              "0 FF 2F\n--\n0 99 28 48\n42 99 28 00\n47 C0 06\n48 90 30 48\n90 90 30 00\n"
              "96 B0 0B 48\n96 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

TEST_F(ControlsTest, OutOfRangeTempoStopsTheRunAfterPassTwo) {
    EXPECT_EQ(compile("P1: T0 c4;"), "<no file>");
    EXPECT_EQ(result.status, 2);
    const std::string report = "P1: T\033[45m0\033[0m c4;\n[Error 020] 数値が範囲外です\n";
    EXPECT_NE(result.out.find(report), std::string::npos) << result.out;
}

TEST_F(ControlsTest, ExampleSongSetsTempoProgramsVelocityAndVolume) {
    std::ifstream in(std::string(ZARVO_SOURCE_DIR) + "/examples/first_song.mml", std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string dump = compile(source);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(dump.substr(0, 68),
              "0 FF 51 08 7A 23\n576 FF 51 09 27 C0\n672 FF 51 09 F3 8D\n672 FF 2F\n--\n");
    // Each part starts with its program, volume and pan; the flute's first
    // note has its own accent over the part's velocity of 96.
    EXPECT_NE(dump.find("--\n0 C0 49\n0 B0 0B 6E\n0 B0 0A 40\n0 90 4C 6C\n"), std::string::npos);
    EXPECT_NE(dump.find("--\n0 C1 00\n0 B1 0B 5A\n0 B1 0A 28\n0 91 40 48\n"), std::string::npos);
    EXPECT_NE(dump.find("--\n0 C2 20\n0 B2 0B 64\n0 B2 0A 58\n0 92 30 58\n"), std::string::npos);
    // The crescendo of bar 3 starts at 80 (with the accent, 92).
    EXPECT_NE(dump.find("384 90 4C 5C\n"), std::string::npos);
}

}  // namespace

namespace {

// A slur that no later note takes up must not leave its notes sounding: after
// '%' they keep their own note-offs, after '$' the note ends with the part.
TEST_F(ControlsTest, SlurAtTheEndOfTheSongLeavesNoNoteSounding) {
    const std::string c = "0 90 3C 64\n";
    const struct {
        const char* source;
        std::string part;
    } cases[] = {
        {"P1: c4 %;", c + "42 90 3C 00\n48 FF 2F\n"},
        {"P1: c4 % r4;", c + "42 90 3C 00\n96 FF 2F\n"},
        {"P1: c4 $;", c + "48 B0 05 30\n48 B0 54 3C\n48 90 3C 00\n48 FF 2F\n"},
        {"P1: c4 $ r4;", c + "48 B0 05 30\n48 B0 54 3C\n96 90 3C 00\n96 FF 2F\n"},
        {"P1: \\(ceg)4 %;",
         "0 90 3C 64\n0 90 40 64\n0 90 43 64\n42 90 3C 00\n48 90 40 00\n48 90 43 00\n48 FF 2F\n"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(compile(k.source, {"/F0"}), k.part) << k.source;
        EXPECT_EQ(result.status, 0) << result.out;
    }
}

}  // namespace
