// Whole program: the extended commands from source to MIDI file, read back
// by the decoder and by midicsv.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/song_test.h"

namespace {

using ExtendedTest = e2e::SongTest;

TEST_F(ExtendedTest, ResetTempoBankAndChannel) {
    // The reset and the tempo go to the conductor track, the bank select and
    // program before the first note, the drum channel for the rest of the
    // part.
    EXPECT_EQ(compile("P1: *Reset(1) r16 *Tempo(96) *Prog(49,0,1) *Channel(10) *Rev(40) c4;\n"
                      "P2: , *M(xFF,1,5,\"intro\") r16 *Hold(127) d4 *Hold(0);"),
              "0 F0 41 10 42 12 40 00 7F 00 41 F7\n12 FF 51 09 89 68\n12 FF 2F\n--\n"
              "9 B0 00 00\n10 B0 20 01\n11 C0 30\n12 B9 5B 28\n12 99 3C 64\n54 99 3C 00\n"
              "60 FF 2F\n--\n"
              "0 FF 01 69 6E 74 72 6F\n12 B1 40 7F\n12 91 3E 64\n54 91 3E 00\n60 B1 40 00\n"
              "60 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

TEST_F(ExtendedTest, GsResetWrittenThreeWays) {
    // The option, the reset command and the message built with its checksum
    // give the same event.
    const std::string gs = "0 F0 41 10 42 12 40 00 7F 00 41 F7\n";
    EXPECT_EQ(compile("P1: c;", {"/RS"}), gs + "0 FF 2F\n--\n12 90 3C 64\n54 90 3C 00\n60 FF 2F\n");
    EXPECT_EQ(compile("P1: *Reset(1) c;"), gs + "0 FF 2F\n--\n0 90 3C 64\n42 90 3C 00\n48 FF 2F\n");
    EXPECT_EQ(compile("P1: *F0(x41,x10,x42,x12,CS,x40,x00,x7F,x00,SS) c;"),
              "0 FF 2F\n--\n" + gs + "0 90 3C 64\n42 90 3C 00\n48 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

TEST_F(ExtendedTest, LongSystemExclusiveKeepsItsTwoByteLength) {
    std::string items = "x43";
    for (int i = 1; i < 200; ++i) {
        items += ",1";
    }
    compile("P1: *F0(" + items + ") c;");
    EXPECT_EQ(result.status, 0) << result.out;
    // 200 data bytes and the F7: the length 201 as 81 49.
    const std::string file = dir.read("song.MID");
    EXPECT_NE(file.find(std::string("\xF0\x81\x49\x43\x01", 5)), std::string::npos);
}

TEST_F(ExtendedTest, ExtendedCommandsInsideAMacro) {
    // The M of *M and *Mod is no macro call: the commands are copied whole.
    EXPECT_EQ(compile("M:1,*M(xC0,5) *Mod(40);\nP1: M1 c;"),
              "0 FF 2F\n--\n0 C0 05\n0 B0 01 28\n0 90 3C 64\n42 90 3C 00\n48 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

TEST_F(ExtendedTest, AFaultIsReportedAtItsPlaceAndTheStatementGoesOn) {
    compile("P1: *Control(7,200) c;");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.out.find("[Error 020] 数値が範囲外です"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("[Warning"), std::string::npos) << result.out;
}

}  // namespace
