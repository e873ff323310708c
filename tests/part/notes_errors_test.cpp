// The reports of the melody commands and what each leaves behind.
#include <gtest/gtest.h>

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
                    ErrorCase{"~; c;", MissingNote, MiddleC},
                    // a note letter at the very end of the work file
                    ErrorCase{"c4 d", MissingNote, MiddleC}));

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

TEST(MelodyErrorTest, StatementCutShortByTheEndOfTheFile) {
    NotesSong s("c4 d");
    s.run();
    EXPECT_EQ(s.part(1).time, 48);
    EXPECT_EQ(s.part(1).soundingNotes[0].note, 0x3C);
}

}  // namespace
