// @D of the compatibility mode: rhythm keys struck once per tick on the
// rhythm part, and the SSG detune through RPN 1 with its null pair.
#include <gtest/gtest.h>

#include "control/control_song.h"
#include "core/run_settings.h"

namespace {

const char* const RhythmPart = ",,,,,,,,,";
const char* const SsgPart = ",,,";

TEST(RhythmKeyTest, EachKeyIsStruckOncePerTick) {
    NotesSong s(std::string(RhythmPart) + "@D3 @D3 r16 @D3;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "");
    // 100 x 31 / 16 is held to 127, which the compatibility scaling makes 126.
    EXPECT_EQ(s.partEvents(10), "0 99 24 7E\n0 99 26 7E\n12 99 24 7E\n12 99 26 7E\n");
    EXPECT_EQ(s.internalEvents(),
              "i0 10 1 99 24 00\ni0 10 1 99 26 00\ni0 10 13 99 24 00\ni0 10 13 99 26 00\n");
}

TEST(RhythmKeyTest, LevelsScaleTheVelocity) {
    NotesSong s(std::string(RhythmPart) + "@16 @D1 @D4 @D62;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "");
    // Key 0 at level 16 keeps velocity 100 (72 after scaling); key 2 (49)
    // at 31; the second @D adds only the keys not yet struck.
    EXPECT_EQ(s.partEvents(10),
              "0 99 24 48\n0 99 31 7E\n0 99 26 7E\n0 99 2C 7E\n0 99 2F 7E\n0 99 25 7E\n");
}

TEST(RhythmKeyTest, IgnoredOutsideTheCompatibilityMode) {
    NotesSong s(std::string(RhythmPart) + "@D3;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(10), "");
    EXPECT_EQ(s.internalEvents(), "");
}

TEST(RhythmKeyTest, MissingNumberIsReported) {
    NotesSong s(std::string(RhythmPart) + "@D;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "[Error 007] 数値が指定されていません\n");
    EXPECT_EQ(s.partEvents(10), "");
}

TEST(SsgDetuneTest, DetuneIsSentAsFineTuning) {
    NotesSong s(std::string(SsgPart) + "r4 @D25 r4 @D-25 r4 @D5;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "");
    // -8192, +8191 (held) and 5 x 8192 / -25 = -1638.
    EXPECT_EQ(eventsOf(s.partEvents(4), 0xB0),
              "48 B3 06 00\n48 B3 26 00\n96 B3 06 7F\n96 B3 26 7F\n144 B3 06 33\n144 B3 26 1A\n");
    EXPECT_EQ(eventsOf(s.internalEvents(), 0xB0).substr(0, 34),
              "i0 4 46 B3 65 00\ni0 4 47 B3 64 01\n");
}

TEST(SsgDetuneTest, OnlyTheLastOfTwoCloseWritesKeepsItsNullPair) {
    NotesSong s(std::string(SsgPart) + "r4 @D10 r64 @D20;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.internalEvents(),
              "i0 4 46 B3 65 00\ni0 4 47 B3 64 01\ni0 4 49 00 65 7F\ni0 4 50 00 64 7F\n"
              "i0 4 50 B3 64 01\ni0 4 52 B3 65 7F\ni0 4 53 B3 64 7F\ni1 4 49 B3 65 00\n");
}

TEST(SsgDetuneTest, OtherPartsIgnoreIt) {
    NotesSong s("@D10;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), "");
    EXPECT_EQ(s.internalEvents(), "");
}

}  // namespace
