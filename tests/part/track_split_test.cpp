// The track split [ , ]: sections from the state of the '[', their lengths,
// the notes they leave sounding, nesting, and the levels left open.
#include "part/track_split.h"

#include <gtest/gtest.h>

#include <string>

#include "part/notes_song.h"

namespace {

const std::string Error32 = "[Error 032] 多すぎます\n";
const std::string Error33 = "[Error 033] 文法が違います\n";
const std::string Error41 = "[Error 041] トラック分割中は使用出来ません\n";
const std::string Error43 = "[Error 043] トラック分割が途中で終わりました\n";
const std::string Error44 = "[Error 044] トラック分割でステップがずれています:\n";
const std::string Error53 = "[Error 053] トラック分割のネストが深すぎます\n";
const std::string Warning7 = "[Warning 007] 音符の数が多すぎます\n";

std::string repeated(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

struct SplitCase {
    std::string body;
    std::string report;
    const char* partEvents;
    std::int32_t time;
    int soundingCount;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SectionsOverlap) {
    const SplitCase& c = GetParam();
    NotesSong s(c.body);
    EXPECT_EQ(s.run(), c.report);
    EXPECT_EQ(s.partEvents(1), c.partEvents);
    EXPECT_EQ(s.part(1).time, c.time);
    EXPECT_EQ(s.part(1).soundingCount, c.soundingCount);
    EXPECT_EQ(s.song().split.depth, 0);
    EXPECT_EQ(s.song().split.frames[0], nullptr);
}

// The part's own stream holds the deleted event 00 00 00 whose delta covers
// the split; the sections' notes are in the internal tracks.
INSTANTIATE_TEST_SUITE_P(
    Splits, SplitTest,
    testing::Values(
        SplitCase{"[c4 , e4] d4;", "", "48 00 00 00\n48 90 3E 64\n90 90 3E 00\n", 96, 1},
        SplitCase{"[c , d];", "", "48 00 00 00\n", 48, 2},
        // The rest leaves nothing sounding.
        SplitCase{"[c4 , r4];", "", "48 00 00 00\n", 48, 1},
        // The part goes on after the first section, whatever the others last.
        SplitCase{"[c4 , e2];", Error44 + "48 / 96\n", "48 00 00 00\n", 48, 2},
        SplitCase{"[c4 , e2 , g8 , r];", Error44 + "48 / 96 / 24 / 48\n", "48 00 00 00\n", 48, 3},
        // The octave of the first section is gone at ']': e is 64.
        SplitCase{"[o5 c , d] e;", "", "48 00 00 00\n48 90 40 64\n90 90 40 00\n", 96, 1},
        SplitCase{"[[c , e] , g];", "", "48 00 00 00\n", 48, 3},
        SplitCase{"[[c , e2] , g];", Error44 + "48 / 96\n", "48 00 00 00\n", 48, 3},
        // The seven levels stay open at the eighth '['; the ';' reports once
        // and closes them all.
        SplitCase{"[[[[[[[[c; d;", Error53 + Error43, "48 00 00 00\n48 90 3E 64\n90 90 3E 00\n", 96,
                  1},
        SplitCase{"[c4 , e4; d4;", Error43, "48 00 00 00\n48 90 3E 64\n90 90 3E 00\n", 96, 1},
        SplitCase{"] c;", Error33, "0 90 3C 64\n42 90 3C 00\n", 48, 1},
        SplitCase{"[c4 @T1 \\T2 , e4];", Error41 + Error41, "48 00 00 00\n", 48, 2},
        // A section's ',' comes after the repeat check.
        SplitCase{"[|c4 , e4];", "[Error 027] 繰り返しが途中で終わりました\n", "48 00 00 00\n", 48,
                  2},
        // 16 notes are kept; the third chord's notes find no room.
        SplitCase{"[\\(cdefgabc)4 , \\(cdefgabc)4 , \\(cdefgabc)4];", Warning7, "48 00 00 00\n", 48,
                  16},
        // The 17th section is played, but its length is not compared.
        SplitCase{"[" + repeated("r , ", 16) + "r2] c;", Error32,
                  "48 00 00 00\n48 90 3C 64\n90 90 3C 00\n", 96, 1},
        // 34560 ticks, beyond 16 bits.
        SplitCase{"[" + repeated("r0 ", 90) + ", " + repeated("r0 ", 90) + "] c;", "",
                  "34560 00 00 00\n34560 90 3C 64\n34602 90 3C 00\n", 34608, 1}));

// The tie after a split extends the notes of every section.
TEST(SplitTieTest, TieExtendsTheNotesOfAllSections) {
    NotesSong s("[c4 , e4 , g4] ^4;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), "48 00 00 00\n90 90 3C 00\n90 90 40 00\n90 90 43 00\n");
    EXPECT_EQ(s.internalEvents(),
              "i0 1 0 90 3C 64\ni0 1 42 00 3C 00\ni0 1 42 00 40 00\ni0 1 42 00 43 00\n"
              "i1 1 0 90 40 64\ni1 1 0 90 43 64\n");
    EXPECT_EQ(s.part(1).time, 96);
}

// The inner ']' moves the outer section on by its first section's length.
TEST(SplitNestingTest, InnerSplitAdvancesTheOuterSection) {
    NotesSong s("[[c , e2] d , g2];");
    EXPECT_EQ(s.run(), Error44 + "48 / 96\n");
    EXPECT_EQ(s.internalEvents(),
              "i0 1 0 90 3C 64\ni0 1 42 90 3C 00\ni0 1 84 90 40 00\ni0 1 90 90 3E 00\n"
              "i1 1 0 90 40 64\ni1 1 48 90 3E 64\ni1 1 84 90 43 00\ni2 1 0 90 43 64\n");
    EXPECT_EQ(s.part(1).time, 96);
    EXPECT_EQ(s.part(1).soundingCount, 2);  // d and g
}

// A split the end of the work file cuts short is closed as at the
// statement's ';', with error 43.
TEST(SplitEndTest, EndOfTheWorkFileClosesTheSplit) {
    NotesSong s("[[c , e4 ");
    EXPECT_EQ(s.run(), Error43);
    EXPECT_EQ(s.song().split.depth, 0);
    EXPECT_EQ(s.song().currentPart, &s.part(1));
}

}  // namespace

struct SectionSlurCase {
    const char* body;
    const char* partEvents;
    std::string internalEvents;
};

class SectionSlurTest : public testing::TestWithParam<SectionSlurCase> {};

// A slur that no note of its section takes up ends with the section: the
// part goes on from the state of the '[', which knows nothing of it.
TEST_P(SectionSlurTest, NoNoteOutlivesItsSection) {
    const SectionSlurCase& c = GetParam();
    NotesSong s(c.body);
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), c.partEvents);
    EXPECT_EQ(s.internalEvents(), c.internalEvents);
}

INSTANTIATE_TEST_SUITE_P(
    Slurs, SectionSlurTest,
    testing::Values(
        // The waiting bend slur gives c its own note-off back.
        SectionSlurCase{"[c4 % , e4] r4;", "48 00 00 00\n",
                        "i0 1 0 90 3C 64\ni0 1 42 90 3C 00\ni0 1 42 90 40 00\ni1 1 0 90 40 64\n"},
        // The waiting portamento ends c at the end of its section.
        SectionSlurCase{"[c4 $ , e4] r4;", "48 00 00 00\n",
                        "i0 1 0 90 3C 64\ni0 1 42 00 3C 00\ni0 1 48 B0 05 30\ni0 1 48 B0 54 3C\n"
                        "i0 1 48 90 3C 00\ni1 1 0 90 40 64\ni1 1 42 90 40 00\n"},
        // The bend of the first section is still in the channel after the
        // split: the next note takes it back before it is struck.
        SectionSlurCase{"[c4 % d4 , e2] f4;",
                        "96 00 00 00\n96 E0 00 40\n96 90 41 64\n138 90 41 00\n",
                        "i0 1 0 90 3C 64\ni0 1 42 00 3C 00\ni0 1 46 B0 65 00\ni0 1 47 B0 64 00\n"
                        "i0 1 48 B0 06 0C\ni0 1 49 B0 65 7F\ni0 1 50 B0 64 7F\ni0 1 90 90 3C 00\n"
                        "i1 1 48 E0 55 4A\ni1 1 84 90 40 00\ni2 1 0 90 40 64\n"},
        // A slur written before the '[' is taken up by the first note of
        // every section; after the split nothing waits for another note.
        SectionSlurCase{"c4 $ [d4 , e4] f4;",
                        "0 90 3C 64\n42 00 3C 00\n48 B0 05 30\n48 B0 54 3C\n96 00 00 00\n"
                        "96 90 41 64\n138 90 41 00\n",
                        "i0 1 48 90 3E 64\ni0 1 48 90 3C 00\ni0 1 90 90 3E 00\ni0 1 90 90 40 00\n"
                        "i1 1 48 90 40 64\ni1 1 48 90 3C 00\n"}));
