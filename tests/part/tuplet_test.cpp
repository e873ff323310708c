// The tuplet { notes } length: the measured units, the scaled default length
// with its fraction, and the groups that are refused.
#include <gtest/gtest.h>

#include <string>

#include "part/notes_song.h"

namespace {

const std::string Error24 = "[Error 024] 連符の中ではこのコマンドは使用できません\n";
const std::string Error25 = "[Error 025] 連符が途中で終わりました\n";
const std::string Error26 = "[Error 026] 連符が変です\n";

std::string repeated(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

struct TupletCase {
    std::string body;
    std::string report;
    const char* rhythm;  // note-on ticks of part 1 | its time
};

class TupletTest : public testing::TestWithParam<TupletCase> {};

TEST_P(TupletTest, GroupPlaysInItsLength) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.rhythm(1), GetParam().rhythm);
    EXPECT_EQ(s.song().inTuplet, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tuplets, TupletTest,
    testing::Values(
        // Three units of 16 ticks; the default length is back for the last c.
        TupletCase{"L8 {cde}4 c;", "", "0 16 32 48 | 72"},
        // Units of 9.6 ticks: 9, 10, 9, 10, 10.
        TupletCase{"L8 {cdedc}4;", "", "0 9 19 28 38 | 48"},
        TupletCase{"L8 {cd};", "", "0 12 | 24"},
        // One unit is a group too: the note lasts the whole group.
        TupletCase{"L8 {c}4 c;", "", "0 48 | 72"}, TupletCase{"L8 {c}4. c;", "", "0 72 | 96"},
        // The 4 is reported in the playing pass and counts in both.
        TupletCase{"L8 {c4de}4;", Error24, "0 48 60 | 72"},
        TupletCase{"L8 {c(V64) r d+(Q+4) O5 < Q7 V90 e}4;", "", "0 24 36 | 48"},
        // A tie inside the group lasts one unit too.
        TupletCase{"L8 c4 {^ d e}4;", "", "0 64 80 | 96"},
        // An envelope's commas do not end the group (its length is a
        // number, reported as in any length of a group).
        TupletCase{"L8 {c V(20,100,1) d e}4;", Error24, "0 16 32 | 48"},
        TupletCase{"L8 {c & d}4;", Error24, "0 24 | 48"},
        // The inner '}' ends both passes; what follows it is read as usual.
        TupletCase{"L8 {c {d} e}4;",
                   Error24 + "[Warning 008] 変な文字があります:'}'\n" +
                       "[Warning 008] 変な文字があります:'4'\n",
                   "0 12 24 | 48"},
        // Cut short: nothing is played, and the ';' still ends the statement.
        TupletCase{"{cde; d;", Error25, "0 | 48"},
        // The ',' is taken with the group: d stays in part 1.
        TupletCase{"{cd, d;", Error25, "0 | 48"}, TupletCase{"{cd", Error25, "| 0"},
        TupletCase{"{}4 c;", Error26, "0 | 48"},
        // A default length of 0 has no units to count.
        TupletCase{"L4-4 {cd}4 L4 c;", Error26, "0 | 48"},
        TupletCase{"L255 {cd}4 L4 c;", Error26, "0 | 48"},
        // A total that 16 bits would wrap to 128 ticks is refused.
        TupletCase{"{" + repeated("c0", 171) + "}4 c;", Error26, "0 | 48"},
        // An unclosed note option stops at the statement's end.
        TupletCase{"{c(V64; d;", Error25, "0 | 48"}));

// The group's length times 100000 is beyond 32 bits here.
TEST(TupletFractionTest, LongGroupsKeepTheirFraction) {
    NotesSong s("{ccccccc}1;");
    s.song().timebase = 9600;  // a whole note of 38400 ticks
    s.run();
    EXPECT_EQ(s.part(1).time, 38400);
    EXPECT_EQ(s.part(1).defaultLength, 48);
    EXPECT_EQ(s.part(1).defaultFraction, 0);
}

TEST(TupletFractionTest, MeasuringLeavesTheCarryAsItWas) {
    NotesSong s("c5 {cd}4;");
    s.runStatement();
    ASSERT_EQ(s.part(1).fractionCarry, 40000);
    s.runStatement();
    // Only the played notes of 24 ticks add to it (nothing), then the group
    // length read again settles it.
    EXPECT_EQ(s.part(1).fractionCarry, 40000);
    EXPECT_EQ(s.rhythm(1), "0 38 62 | 86");
}

}  // namespace
