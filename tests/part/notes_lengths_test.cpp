// Lengths of notes and rests: fractions and their carry, dots, subtraction,
// tick lengths, the zero length and the default length.
#include <gtest/gtest.h>

#include <cstring>

#include "part/length_reader.h"
#include "part/notes_song.h"

namespace {

struct RhythmCase {
    const char* body;
    const char* rhythm;  // note-on ticks | part time
};

class LengthTest : public testing::TestWithParam<RhythmCase> {};

TEST_P(LengthTest, NotesStartAndEndOnTheirTicks) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.rhythm(1), GetParam().rhythm);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, LengthTest,
    testing::Values(
        RhythmCase{"c;", "0 | 48"}, RhythmCase{"c4.;", "0 | 72"}, RhythmCase{"c4..;", "0 | 84"},
        RhythmCase{"c 4 . .;", "0 | 84"}, RhythmCase{"c4-16;", "0 | 36"},
        RhythmCase{"c0;", "0 | 384"}, RhythmCase{"c96/;", "0 | 96"}, RhythmCase{"c0/;", "0 | 0"},
        RhythmCase{"c4-8/;", "0 | 40"}, RhythmCase{"c5c5c5c5c5;", "0 38 76 115 153 | 192"},
        RhythmCase{"c20c20c20c20c20;", "0 9 19 28 38 | 48"}, RhythmCase{"c20..;", "0 | 16"},
        RhythmCase{"L8 c;", "0 | 24"}, RhythmCase{"L8. c;", "0 | 36"},
        RhythmCase{"L. c;", "0 | 72"}, RhythmCase{"L5 c c c c c;", "0 38 76 115 153 | 192"},
        RhythmCase{"\\Z(Z) c0 d;", "0 0 | 48"}, RhythmCase{"\\Z(2^8) c0;", "0 | 120"},
        RhythmCase{"\\Z4 c0;", "0 | 48"}, RhythmCase{"r4 c8 p8;", "48 | 96"},
        RhythmCase{"c3 r3 c3;", "0 128 | 192"}));

TEST(LengthTest, RestsCarryTheirRemainderLikeNotes) {
    // Three rests of a triplet quarter (64 ticks at 48) and a fifth note:
    // 38.4 ticks; the remainder of the note gives the next one its tick.
    NotesSong s("c5 c5 c5 r5 c5;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.rhythm(1), "0 38 76 153 | 192");
    EXPECT_EQ(s.part(1).fractionCarry, 100000);
}

TEST(LengthTest, FractionOfALengthIsKept) {
    NotesSong s("c5;");
    s.run();
    EXPECT_EQ(s.part(1).lengthFraction, 40000);
    EXPECT_EQ(s.part(1).lastLength, 38);
}

TEST(LengthTest, DefaultLengthKeepsItsRemainderOutOfTheCarry) {
    NotesSong s("c5 c5 L5;");
    s.run();
    EXPECT_EQ(s.part(1).defaultLength, 38);
    EXPECT_EQ(s.part(1).defaultFraction, 40000);
    // L reads its length without adding the carried remainder.
    EXPECT_EQ(s.part(1).fractionCarry, 80000);
}

TEST(LengthTest, TiedLengthsAddTheirFractions) {
    NotesSong s("5^5^5");
    SongContext& song = s.song();
    EXPECT_EQ(readTiedLength(song, s.part(1), *song.reader), 114);
    EXPECT_EQ(s.part(1).lengthFraction, 120000);
}

TEST(LengthTest, TiedLengthAtTheEndOfTheFileStaysAtTheEnd) {
    // Like every reader, the tied length leaves the stream at the end when
    // the data ends, not on its last byte.
    for (const char* text : {"4^8", "4", "4^"}) {
        SCOPED_TRACE(text);
        NotesSong s(text);
        SongContext& song = s.song();
        readTiedLength(song, s.part(1), *song.reader);
        EXPECT_EQ(song.reader->tell(), static_cast<std::int32_t>(std::strlen(text)));
    }
}

TEST(LengthTest, NegativeFirstTiedLengthCountsAsZero) {
    NotesSong s("-8^4");
    SongContext& song = s.song();
    EXPECT_EQ(readTiedLength(song, s.part(1), *song.reader), 48);
}

TEST(LengthTest, NumberInsideATupletIsReportedAndUsed) {
    NotesSong s("8");
    SongContext& song = s.song();
    song.inTuplet = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(readLength(song, s.part(1), *song.reader), 24);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Error 024] 連符の中ではこのコマンドは使用できません\n");
}

struct ErrorCase {
    const char* body;
    const char* rhythm;
    const char* report;
};

class LengthErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(LengthErrorTest, ReportsAndKeepsTimeMovingForward) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.rhythm(1), GetParam().rhythm);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, LengthErrorTest,
    testing::Values(ErrorCase{"c8-4 d;", "0 0 | 48", "[Error 020] 数値が範囲外です\n"},
                    ErrorCase{"r-8 d;", "0 | 48", "[Error 020] 数値が範囲外です\n"},
                    // after a note letter '/' is the natural sign; the tick mark follows
                    // a rest or the options
                    ErrorCase{"r/ d;", "48 | 96", "[Error 007] 数値が指定されていません\n"},
                    ErrorCase{"L8 c(>0)/ d;", "0 24 | 48",
                              "[Error 007] 数値が指定されていません\n"},
                    ErrorCase{"c/ d;", "0 48 | 96", ""},
                    ErrorCase{"L/ c;", "0 | 48", "[Error 007] 数値が指定されていません\n"},
                    // only the final length counts: 48 - (24 - 48)
                    ErrorCase{"c4-8-4 d;", "0 72 | 120", ""},
                    ErrorCase{"c4-2 r-4 d;", "0 0 | 48",
                              "[Error 020] 数値が範囲外です\n[Error 020] 数値が範囲外です\n"}));

}  // namespace
