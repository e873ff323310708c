// Note numbers from letters, accidentals, key signature and octave, and the
// velocity items of a note's options.
#include <gtest/gtest.h>

#include <string>

#include "part/notes_song.h"

namespace {

// The key and velocity of the first note-on of part 1.
std::string firstNoteOn(NotesSong& s) {
    const std::string events = s.partEvents(1);
    // A note-off carries status 90 as well, but a strike comes before its note-off, so the first
    // match is the note-on. The status belongs to part 1's channel; other channels do not match.
    const std::size_t at = events.find(" 90 ");
    // Skips the four characters of the match and takes the key and velocity as "3C 64". Without a
    // match the result is empty.
    return at == std::string::npos ? "" : events.substr(at + 4, 5);
}

struct NoteCase {
    const char* body;
    const char* keyAndVelocity;
};

class NoteNumberTest : public testing::TestWithParam<NoteCase> {};

TEST_P(NoteNumberTest, Strikes) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(firstNoteOn(s), GetParam().keyAndVelocity);
}

// Accidentals add up, so "c # #" is two semitones up. One written at the note replaces the key
// signature: after ~f+, f- is 40, one below the plain f of 41, and f/ is 41. Results keep their
// low seven bits: O9 b+ is 132, which becomes 04, and O-1 c- is -1, which becomes 7F.
INSTANTIATE_TEST_SUITE_P(
    Pitches, NoteNumberTest,
    testing::Values(
        NoteCase{"c;", "3C 64"}, NoteCase{"c#;", "3D 64"}, NoteCase{"c+;", "3D 64"},
        NoteCase{"d-;", "3D 64"}, NoteCase{"c#-;", "3C 64"}, NoteCase{"c # #;", "3E 64"},
        NoteCase{"~f+ f;", "42 64"}, NoteCase{"~f+ f/;", "41 64"}, NoteCase{"~f+ f-;", "40 64"},
        NoteCase{"~b- ~b b;", "47 64"}, NoteCase{"~b-- b;", "45 64"}, NoteCase{"~b-/+ b;", "48 64"},
        NoteCase{"~e- ~f+ e;", "3F 64"}, NoteCase{"b+;", "48 64"}, NoteCase{"O9 b+;", "04 64"},
        NoteCase{"O-1 c;", "00 64"}, NoteCase{"O-1 c-;", "7F 64"}, NoteCase{"O-1 > c;", "0C 64"},
        NoteCase{"> c;", "48 64"}, NoteCase{"<2 c;", "24 64"}, NoteCase{"O2 >3 C;", "48 64"},
        NoteCase{"a;", "45 64"}, NoteCase{"G;", "43 64"}));

class VelocityOptionTest : public testing::TestWithParam<NoteCase> {};

TEST_P(VelocityOptionTest, Strikes) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(firstNoteOn(s), GetParam().keyAndVelocity);
}

// '>' and '<' count from the part's velocity of 100, not from the option before them, and the last
// item wins: ">10<5" gives 95 (5F), and "V64>3" gives 103 (67). Unlike keys, velocities are
// clamped to 0 and 127 and do not wrap.
INSTANTIATE_TEST_SUITE_P(
    Options, VelocityOptionTest,
    testing::Values(NoteCase{"c(>10);", "3C 6E"}, NoteCase{"c(V64);", "3C 40"},
                    NoteCase{"c(>10<5);", "3C 5F"}, NoteCase{"c( > 10 );", "3C 6E"},
                    NoteCase{"c#(v1)8;", "3D 01"}, NoteCase{"c(V64>3);", "3C 67"},
                    // kept to the data byte range
                    NoteCase{"c(>100);", "3C 7F"}, NoteCase{"c(<200);", "3C 00"},
                    NoteCase{"c(V200);", "3C 7F"}, NoteCase{"c(V-5);", "3C 00"}));

TEST(VelocityOptionTest, OptionsAffectOnlyTheirNote) {
    NotesSong s("c(V64) d;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), "0 90 3C 40\n42 90 3C 00\n48 90 3E 64\n90 90 3E 00\n");
}

// The failed '>' also discards the V64 before it: the note is struck at 100 (64 in hex), not at
// 64.
TEST(VelocityOptionTest, MissingNumberFallsBackToTheCurrentVelocity) {
    NotesSong s("c(V64>);");
    EXPECT_EQ(s.run(), "[Error 007] 数値が指定されていません\n");
    EXPECT_EQ(firstNoteOn(s), "3C 64");
}

// The ';' must stay unread so that it still ends the statement and d begins the next one. The
// velocity read before the error applies to c.
TEST(VelocityOptionTest, UnclosedListLeavesTheStatementEnd) {
    NotesSong s("c(>10 ; d;");
    EXPECT_EQ(s.run(), "[Error 033] 文法が違います\n");
    EXPECT_EQ(s.partEvents(1), "0 90 3C 6E\n42 90 3C 00\n48 90 3E 64\n90 90 3E 00\n");
}

// Part 1 sets the flat in one statement and part 2 plays b in the next, where it sounds as 46
// instead of 47.
TEST(VelocityOptionTest, KeySignatureIsSongWide) {
    NotesSong s("~b-; , b;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(2), "0 91 46 64\n42 91 46 00\n");
}

TEST(VelocityOptionTest, IgnoredKeySignature) {
    NotesSong s("~b- b;");
    // Set after the song is built and before it runs; the signature is still read without a report
    // but no longer lowers b.
    s.song().ignoreKeySignature = true;
    s.run();
    EXPECT_EQ(firstNoteOn(s), "47 64");
}

}  // namespace
