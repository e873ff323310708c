// The velocity commands V, @V, @< and @>: plain values, envelopes with their
// curves, random periods, steps and their limits, and their errors.
#include <gtest/gtest.h>

#include "control/control_song.h"
#include "core/run_settings.h"

namespace {

struct VelocityCase {
    const char* body;
    const char* velocities;  // of the part's note-ons, in order
    const char* report;
};

class VelocityTest : public testing::TestWithParam<VelocityCase> {};

TEST_P(VelocityTest, NotesGetTheirVelocities) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(noteOnVelocities(s.partEvents(1)), GetParam().velocities);
}

const char* const Range = "[Error 020] 数値が範囲外です\n";

INSTANTIATE_TEST_SUITE_P(
    Values, VelocityTest,
    testing::Values(VelocityCase{"V64 c @V70 c;", "64 70", ""},
                    VelocityCase{"V(x40) c V ( 5 ) c;", "64 5", ""},
                    // A whole note of envelope over quarter notes: a line, a parabola and
                    // its mirror; the envelope is gone once its end is reached.
                    VelocityCase{"V(20,100,1) c4c4c4c4c4 c4;", "20 40 60 80 100 100", ""},
                    VelocityCase{"V(20,100,1,1) c4c4c4c4c4;", "20 25 40 65 100", ""},
                    VelocityCase{"V(20,100,1,-1) c4c4c4c4c4;", "20 55 80 95 100", ""},
                    VelocityCase{"V(20,100,2^2) c4c4c4c4c4;", "20 40 60 80 100", ""},
                    // A new start value lets the running envelope go on from it.
                    VelocityCase{"V(20,100,1) c4 c4 V(0) c4 c4 c4;", "20 40 50 75 100", ""},
                    // V n ends it; a velocity command first freezes it at its value.
                    VelocityCase{"V(20,100,1) c4 c4 V50 c4 c4 c4;", "20 40 50 50 50", ""},
                    VelocityCase{"V(20,100,1) c4 c4 @>5 c4 c4;", "20 40 82 91", ""},
                    VelocityCase{"@>(20,2) c4c4c4;", "100 110 120", ""},
                    VelocityCase{"@<(x10 1,1) c4c4c4c4c4;", "100 99 96 91 84", ""},
                    VelocityCase{"V127 @> c;", "127", Range},
                    VelocityCase{"V3 @<5 @>10 c;", "10", Range},
                    VelocityCase{"V100 @< c @>27 c @<100 c;", "99 126 26", ""},
                    // Out of range: the value is reported at reading and at setting.
                    VelocityCase{"V90 V200 c;", "90", Range},
                    VelocityCase{"V90 V(200) c;", "90",
                                 "[Error 020] 数値が範囲外です\n[Error 020] 数値が範囲外です\n"},
                    VelocityCase{"V90 V c;", "90", "[Error 007] 数値が指定されていません\n"},
                    // A faulty list is passed over up to its ')', never past the ';'.
                    VelocityCase{"V90 V(20,100 c) c;", "90", "[Error 033] 文法が違います\n"},
                    VelocityCase{"V90 V(20,100,1,x) c;", "90", "[Error 033] 文法が違います\n"},
                    VelocityCase{"V90 V(20,100,1,-128) c;", "90", Range},
                    VelocityCase{"V90 V(20,100,1,128) c;", "90", Range},
                    // The list is complete, so its ')' is read with it.
                    VelocityCase{"V90 @>(20,1,-128) c;", "90", Range},
                    VelocityCase{"V90 @<(x10 1, 128 ) c;", "90", Range},
                    VelocityCase{"V90 V(20 c; c;", "90", "[Error 033] 文法が違います\n"},
                    VelocityCase{"V90 @>(20,1 c;", "90", "[Error 033] 文法が違います\n"}));

TEST(VelocityTest, RandomPeriodStaysInItsBoundsAndReturns) {
    NotesSong s("V77 V(90,30,2,R) c16c16c16c16c16c16c16c16 c4;");
    EXPECT_EQ(s.run(), "");
    std::istringstream velocities(noteOnVelocities(s.partEvents(1)));
    int v = 0;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(velocities >> v);
        EXPECT_GE(v, 30);
        EXPECT_LE(v, 90);
    }
    // The half note is over: the velocity of before the command is back.
    ASSERT_TRUE(velocities >> v);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(s.part(1).velocity, 77);
}

TEST(VelocityTest, RandomPeriodWithEqualBoundsGivesThatValue) {
    NotesSong s("V(50,50,4,r) c8 c8 c8;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(noteOnVelocities(s.partEvents(1)), "50 50 100");
}

// In compatibility mode the SSG parts count velocities in steps of 8 and,
// from level 2 on, every velocity is also sent as the volume controller.
struct CompatCase {
    int level;
    const char* body;
    int velocity;          // of the part afterwards
    const char* controls;  // the controller events of the part stream
};

class CompatVelocityTest : public testing::TestWithParam<CompatCase> {};

TEST_P(CompatVelocityTest, ScalesAndSendsTheVolume) {
    NotesSong s(GetParam().body);
    runSettings.compatMode = static_cast<std::uint16_t>(GetParam().level);
    s.run();
    // Part 4 (an SSG part) when the body starts with ",,,"; else part 1.
    const int part = GetParam().body[0] == ',' ? 4 : 1;
    EXPECT_EQ(s.part(part).velocity, GetParam().velocity);
    EXPECT_EQ(eventsOf(s.partEvents(part), 0xB0), GetParam().controls);
}

INSTANTIATE_TEST_SUITE_P(
    Compat, CompatVelocityTest,
    testing::Values(CompatCase{1, ",,,V10;", 80, ""}, CompatCase{1, ",,,V10 @<;", 72, ""},
                    CompatCase{1, "V10 @<;", 9, ""}, CompatCase{2, ",,,V10;", 80, "0 B3 0B 50\n"},
                    CompatCase{2, "V100;", 100, "0 B0 0B 48\n"},
                    CompatCase{2, "V50;", 50, "0 B0 0B 00\n"},
                    CompatCase{2, "V100 @>;", 101, "0 B0 0B 48\n0 B0 0B 4A\n"},
                    // Out of range after scaling: reported, the velocity kept,
                    // and the controller still a data byte.
                    CompatCase{2, ",,,V100 V16;", 100, "0 B3 0B 7F\n0 B3 0B 7F\n"},
                    // An envelope sends its start value only.
                    CompatCase{2, "V(80,100,1);", 80, "0 B0 0B 20\n"},
                    CompatCase{2, "@>(10,1);", 100, ""}));

}  // namespace
