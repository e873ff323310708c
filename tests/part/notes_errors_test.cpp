// The reports of the melody commands and what each leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "part/notes_song.h"

namespace {

struct ErrorCase {
    const char* body;
    const char* report;
    const char* events;  // part 1's own stream afterwards
};

class MelodyErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(MelodyErrorTest, ReportsAndGoesOn) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.partEvents(1), GetParam().events);
}

constexpr const char* MissingNumber = "[Error 007] 数値が指定されていません\n";
constexpr const char* OutOfRange = "[Error 020] 数値が範囲外です\n";
constexpr const char* MissingNote = "[Error 013] 音符が指定されていません\n";
constexpr const char* MiddleC = "0 90 3C 64\n42 90 3C 00\n";

INSTANTIATE_TEST_SUITE_P(
    Melody, MelodyErrorTest,
    testing::Values(ErrorCase{"O c;", MissingNumber, MiddleC},
                    ErrorCase{"O10 c;", OutOfRange, MiddleC},
                    ErrorCase{"O-2 c;", OutOfRange, MiddleC},
                    ErrorCase{"O9 > c;", OutOfRange, "0 90 78 64\n42 90 78 00\n"},
                    ErrorCase{"O-1 < c;", OutOfRange, "0 90 00 64\n42 90 00 00\n"},
                    ErrorCase{"O2 <4 c;", OutOfRange, "0 90 24 64\n42 90 24 00\n"},
                    ErrorCase{"~h c;", MissingNote, MiddleC},
                    // the statement end after '~' still ends the statement
                    ErrorCase{"~; c;", MissingNote, MiddleC}));

TEST(MelodyErrorTest, LengthOperatorAtTheVeryEndOfTheFileEnds) {
    for (const char* body : {"c4-", "c4 -", "c4-8-", "r8^"}) {
        SCOPED_TRACE(body);
        NotesSong s(body);
        s.run();
        EXPECT_GE(s.part(1).time, 0);
    }
}

TEST(MelodyErrorTest, EveryCutOfAMelodyEndsAtTheEndOfTheFile) {
    // The unget at the end of the data steps back onto the last byte: no
    // reader may take that byte for more input without end.
    const std::string melody =
        "O5 L8 c#+-/(>10<5 V64 Q4 q+5 Q/8 Q(4))4..-16-8/ r/ r4-^8 ~f+-/ f/ Q+60 Q-6 "
        "Q(4 Q/ Q( Q+ \\Z(2^8) \\Z(Z) c0 <2 >> L. L/ L4-16 d(Q/+16)2 e-8.";
    for (std::size_t cut = 1; cut <= melody.size(); ++cut) {
        SCOPED_TRACE(melody.substr(0, cut));
        NotesSong s(melody.substr(0, cut));
        s.run();
        EXPECT_GE(s.part(1).time, 0);
        EXPECT_GE(s.part(1).pendingDelta, 0);
    }
}

// A note letter at the very end of the work file is a note: the statement
// ends there with both notes, and without a report.
TEST(MelodyErrorTest, StatementCutShortByTheEndOfTheFile) {
    for (const char* melody : {"c4 d", "c4 d+", "c4 d "}) {
        SCOPED_TRACE(melody);
        NotesSong s(melody);
        EXPECT_EQ(s.run(), "");
        EXPECT_EQ(s.part(1).time, 96);
        const std::string d = std::string(melody).find('+') != std::string::npos ? "3F" : "3E";
        EXPECT_EQ(s.partEvents(1),
                  "0 90 3C 64\n42 90 3C 00\n48 90 " + d + " 64\n90 90 " + d + " 00\n");
    }
}

// Lengths that a repeat makes grow beyond what a part's 32-bit time can hold
// are refused with error 20 instead of wrapping around: a refused default
// length stays as it was, and a note, rest or tie that would end beyond the
// latest time does not take place. 33 passes of "l." make the default length
// 124231105 ticks, of which 17 fit into 2^31 - 1; after 40 passes it is
// 2122604880, and the 41st would pass 2^31 - 1.
struct OverflowCase {
    const char* body;
    int errors;
    int events;         // in part 1's own stream afterwards
    std::int32_t time;  // part 1's time afterwards
    std::int32_t defaultLength;
};

class LengthOverflowTest : public testing::TestWithParam<OverflowCase> {};

TEST_P(LengthOverflowTest, IsErrorTwentyAndNothingWraps) {
    const OverflowCase& c = GetParam();
    NotesSong s(c.body);
    std::string expected;
    for (int i = 0; i < c.errors; ++i) {
        expected += OutOfRange;
    }
    EXPECT_EQ(s.run(), expected);
    const std::string events = s.partEvents(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), c.events) << events;
    EXPECT_EQ(s.part(1).time, c.time);
    EXPECT_EQ(s.part(1).defaultLength, c.defaultLength);
    EXPECT_GE(s.part(1).pendingDelta, 0);
}

constexpr std::int32_t Length33 = 124231105;
constexpr std::int32_t Length40 = 2122604880;

INSTANTIATE_TEST_SUITE_P(Overflow, LengthOverflowTest,
                         testing::Values(
                             // notes, rests and a tie that would end beyond the latest time
                             OverflowCase{"l1 |l.|33 |c|20;", 3, 34, 17 * Length33, Length33},
                             OverflowCase{"l1 |l.|33 |r|20;", 3, 0, 17 * Length33, Length33},
                             OverflowCase{"l1 |l.|33 |c|17 ^;", 1, 34, 17 * Length33, Length33},
                             OverflowCase{"l1 |l.|38 r r r;", 1, 0, 2 * 943379947, 943379947},
                             // the default length beyond the range stays as it was
                             OverflowCase{"l1 |l.|60;", 20, 0, 0, Length40},
                             // a dot beyond the range, and a subtraction cannot bring it back
                             OverflowCase{"l1 |l.|45 c.;", 5 + 1, 0, 0, Length40},
                             OverflowCase{"l1 |l.|45 c.-1;", 5 + 1, 0, 0, Length40},
                             // the remainder of l5 (0.4 tick) grows with the length; held, its
                             // whole ticks go into the length instead of wrapping
                             OverflowCase{"l5 |l.|38 r r;", 0, 0, 372075312, 186037569},
                             // a tie sum beyond the range leaves the zero length as it was
                             OverflowCase{"l1 |l.|45 \\Z(^) c0;", 5 + 1, 2, 384, Length40}));

}  // namespace
