// The pitch glide _: its bend range write, its steps, the return to the
// centre at the note's end, and its errors.
#include <gtest/gtest.h>

#include <string>

#include "core/run_settings.h"
#include "waveform/waveform_song.h"

namespace {

// RPN 0 set to 12 around a note at tick 0, with the first bend value at 0.
std::string rangeOfTwelveAnd(const std::string& firstBend) {
    return "0 B0 65 00\n0 B0 64 00\n0 B0 06 0C\n" + firstBend + "1 B0 65 7F\n2 B0 64 7F\n";
}
const std::string RangeOfTwelve = rangeOfTwelveAnd("");

struct GlideCase {
    const char* body;
    std::string events;  // internal events by time
    const char* report;
};

class GlideTest : public testing::TestWithParam<GlideCase> {};

TEST_P(GlideTest, BendsTheLastNote) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(byTime(s.internalEvents()), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Glides, GlideTest,
    testing::Values(
        // Up four semitones in a range of 12: 640 every 6 ticks, held at
        // 2730, the centre at the note's end.
        GlideCase{"c4 _e0,32;",
                  rangeOfTwelveAnd("0 E0 00 40\n") +
                      "6 E0 00 45\n12 E0 00 4A\n18 E0 00 4F\n24 E0 00 54\n30 E0 2A 55\n"
                      "48 E0 00 40\n",
                  ""},
        // Starting 16/32 of a quarter note late, downwards, the comma left out.
        GlideCase{"c4 _<a16 64;",
                  RangeOfTwelve + "24 E0 00 40\n30 E0 00 36\n36 E0 00 30\n48 E0 00 40\n", ""},
        // The range already sent is not sent again.
        GlideCase{"c4 _e0,32 d4 _e0,32;",
                  rangeOfTwelveAnd("0 E0 00 40\n") +
                      "6 E0 00 45\n12 E0 00 4A\n18 E0 00 4F\n24 E0 00 54\n30 E0 2A 55\n"
                      "48 E0 00 40\n48 E0 00 40\n54 E0 00 45\n60 E0 00 4A\n66 E0 55 4A\n"
                      "96 E0 00 40\n",
                  ""},
        // A delay past the note's end: only the centre at the end.
        GlideCase{"c4 _e64,32;", RangeOfTwelve + "48 E0 00 40\n", ""},
        // Wider than two octaves: the interval is the range.
        GlideCase{"c4 _>>>c0,9999;",
                  "0 B0 65 00\n0 B0 64 00\n0 B0 06 24\n0 E0 00 40\n1 B0 65 7F\n2 B0 64 7F\n"
                  "6 E0 7F 7F\n48 E0 00 40\n",
                  "[Warning 005] ピッチベンドの幅が２オクターブを超えました\n"}));

INSTANTIATE_TEST_SUITE_P(
    Faults, GlideTest,
    testing::Values(GlideCase{"c4 _9;", "", "[Error 021] 未定義の文字'9'があります\n"},
                    GlideCase{"c4 _;", "", "[Error 021] 未定義の文字';'があります\n"},
                    GlideCase{"c4 _e;", "", "[Error 007] 数値が指定されていません\n"},
                    GlideCase{"c4 _e0;", "", "[Error 007] 数値が指定されていません\n"}));

TEST(GlideFaultTest, TheStatementEndsAfterAMissingLetter) {
    NotesSong s("c4 _; d4;");
    EXPECT_EQ(s.runStatement(), "[Error 021] 未定義の文字';'があります\n");
    EXPECT_EQ(s.runStatement(), "");
    EXPECT_EQ(s.rhythm(1), "0 48 | 96");
}

TEST(GlideFaultTest, CompatibilityModeKeepsTheRangeAtTwoOctaves) {
    NotesSong s("c4 _>>>c0,9999;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.part(1).bendRange, 24);
    // 36 semitones in a range of 24 is beyond the bend: held at its end.
    EXPECT_NE(byTime(s.internalEvents()).find("6 E0 7F 7F\n"), std::string::npos);
}

TEST(GlideFaultTest, DelayIsWorkedOutInThirtyTwoBits) {
    // 480 x 70 does not fit 16 bits; the glide starts at 1050 of 1920 ticks.
    NotesSong s("c1 _e70,32;", [] { runSettings.resolution = 480; });
    EXPECT_EQ(s.run(), "");
    const std::string events = byTime(s.internalEvents());
    EXPECT_NE(events.find("2 B0 64 7F\n1050 E0 00 40\n1110 E0 00 45\n"), std::string::npos)
        << events;
    EXPECT_NE(events.find("1350 E0 2A 55\n1920 E0 00 40\n"), std::string::npos) << events;
}

TEST(GlideFaultTest, BendPeriodOfZeroCountsAsOne) {
    NotesSong s("c4 _c+0,1;", [] { runSettings.bendPeriodDivisor = 255; });
    EXPECT_EQ(s.run(), "");
    // One semitone of 12 is 682; a step of (1 x 1 x 1920) / 12 / 48 = 3.
    const std::string events = byTime(s.closedInternalEvents());
    EXPECT_NE(events.find("1 E0 03 40\n2 B0 64 7F\n2 E0 06 40\n3 E0 09 40\n"), std::string::npos)
        << events;
    EXPECT_NE(events.find("47 E0 0D 41\n48 E0 00 40\n"), std::string::npos) << events;
}

}  // namespace
