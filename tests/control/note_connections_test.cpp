// The note connections &, % and $ and the chord: which note-offs are
// cancelled, which are written, and the controllers and bends around them.
#include <gtest/gtest.h>

#include "control/control_song.h"
#include "core/run_settings.h"

namespace {

struct ConnectionCase {
    const char* body;
    const char* partEvents;
    const char* internalEvents;
};

class ConnectionTest : public testing::TestWithParam<ConnectionCase> {};

TEST_P(ConnectionTest, NotesAreJoined) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), GetParam().partEvents);
    EXPECT_EQ(s.internalEvents(), GetParam().internalEvents);
}

// A cancelled event keeps its place with the status byte 00.
INSTANTIATE_TEST_SUITE_P(
    Connections, ConnectionTest,
    testing::Values(
        ConnectionCase{"c4&d4;", "0 90 3C 64\n42 00 3C 00\n48 90 3C 00\n48 90 3E 64\n90 90 3E 00\n",
                       ""},
        ConnectionCase{"r4 & c4;", "48 90 3C 64\n90 90 3C 00\n", ""},
        // The bend range of 12 is sent first (RPN 0 with its null pair), then
        // the bend of 4 semitones; the next note recentres the bend.
        ConnectionCase{"c4%e4 g4;",
                       "0 90 3C 64\n42 00 3C 00\n48 B0 06 0C\n48 E0 2A 55\n90 90 3C 00\n"
                       "96 E0 00 40\n96 90 43 64\n138 90 43 00\n",
                       "i0 1 46 B0 65 00\ni0 1 47 B0 64 00\ni0 1 49 B0 65 7F\ni0 1 50 B0 64 7F\n"},
        ConnectionCase{"c4$e4;",
                       "0 90 3C 64\n42 00 3C 00\n48 B0 05 30\n48 B0 54 3C\n48 90 40 64\n"
                       "48 90 3C 00\n90 90 40 00\n",
                       ""},
        // The portamento time goes once; the next slur starts from e.
        ConnectionCase{"c4$e4$g4;",
                       "0 90 3C 64\n42 00 3C 00\n48 B0 05 30\n48 B0 54 3C\n48 90 40 64\n"
                       "48 90 3C 00\n90 00 40 00\n96 B0 54 40\n96 90 43 64\n96 90 40 00\n"
                       "138 90 43 00\n",
                       ""},
        // Nothing to join: no sounding note, or a slur already pending.
        ConnectionCase{"r4 $ % c4;", "48 90 3C 64\n90 90 3C 00\n", ""},
        ConnectionCase{"c4 $ $ e4;",
                       "0 90 3C 64\n42 00 3C 00\n48 B0 05 30\n48 B0 54 3C\n48 90 40 64\n"
                       "48 90 3C 00\n90 90 40 00\n",
                       ""}));

TEST(PercentPortamentoTest, SlashPSlursWithPortamentoOfTimeZero) {
    NotesSong s("c4%e4$g4;");
    runSettings.runFlags |= run_flags::percentPortamento;
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1),
              "0 90 3C 64\n42 00 3C 00\n48 B0 05 00\n48 B0 54 3C\n48 90 40 64\n48 90 3C 00\n"
              "90 00 40 00\n96 B0 05 30\n96 B0 54 40\n96 90 43 64\n96 90 40 00\n138 90 43 00\n");
}

TEST(ChordTest, NotesStartTogetherOnInternalTracks) {
    NotesSong s("\\(ceg)4 d4;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.internalEvents(),
              "i0 1 0 90 3C 64\ni0 1 42 90 3C 00\ni0 1 42 90 40 00\ni0 1 42 90 43 00\n"
              "i1 1 0 90 40 64\ni1 1 0 90 43 64\n");
    EXPECT_EQ(s.partEvents(1), "48 90 3E 64\n90 90 3E 00\n");
    EXPECT_EQ(s.part(1).soundingCount, 1);
}

TEST(ChordTest, AllItsNotesAreSoundingAndExtendedTogether) {
    NotesSong s("\\( c e g ) 4 &;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.part(1).soundingCount, 3);
    EXPECT_EQ(s.part(1).time, 48);
    EXPECT_EQ(s.part(1).pendingDelta, 0);
    EXPECT_EQ(s.partEvents(1), "48 90 3C 00\n48 90 40 00\n48 90 43 00\n");
    EXPECT_EQ(s.internalEvents(),
              "i0 1 0 90 3C 64\ni0 1 42 00 3C 00\ni0 1 42 00 40 00\ni0 1 42 00 43 00\n"
              "i1 1 0 90 40 64\ni1 1 0 90 43 64\n");
}

TEST(ChordTest, NotesTakeTheirOwnOptionsAndOctaves) {
    NotesSong s("\\(c(V20) >c+ o2 d) c;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(eventsOf(s.internalEvents(), 0x90),
              "i0 1 0 90 3C 14\ni0 1 42 90 3C 00\ni0 1 42 90 49 00\ni0 1 42 90 26 00\n"
              "i1 1 0 90 49 64\ni1 1 0 90 26 64\n");
    EXPECT_EQ(s.part(1).octave, 2);
}

TEST(ChordTest, SlurCarriesTheFirstNoteAndEndsTheOthers) {
    NotesSong s("\\(ceg)4 $ d4;");
    EXPECT_EQ(s.run(), "");
    // e and g end where d starts; c glides into d and ends after d's note-on.
    EXPECT_EQ(s.partEvents(1),
              "48 90 40 00\n48 90 43 00\n48 B0 05 30\n48 B0 54 3C\n48 90 3E 64\n48 90 3C 00\n"
              "90 90 3E 00\n");
    EXPECT_EQ(eventsOf(s.internalEvents(), 0x00),
              "i0 1 42 00 3C 00\ni0 1 42 00 40 00\ni0 1 42 00 43 00\n");
}

TEST(ChordTest, NoChordNoteIsLeftSoundingWhenARestFollowsTheSlur) {
    NotesSong s("\\(ceg)4 $ r4 d4;");
    EXPECT_EQ(s.run(), "");
    // e and g cannot be carried on by d: they end with the slur. c sounds
    // through the rest and ends after d's note-on.
    EXPECT_EQ(s.partEvents(1),
              "48 90 40 00\n48 90 43 00\n48 B0 05 30\n48 B0 54 3C\n96 90 3E 64\n96 90 3C 00\n"
              "138 90 3E 00\n");
}

TEST(ChordTest, WithoutNotesNothingHappens) {
    NotesSong s("\\( >> )4;");
    EXPECT_EQ(s.run(), "[Error 013] 音符が指定されていません\n");
    EXPECT_EQ(s.part(1).time, 0);
    EXPECT_EQ(s.internalEvents(), "");
}

TEST(ChordTest, NotesBeyondSixteenAreDropped) {
    NotesSong s("\\(cdefgabcdefgabcde)4;");
    EXPECT_EQ(s.run(), "[Error 032] 多すぎます\n");
    EXPECT_EQ(s.part(1).soundingCount, 16);
    EXPECT_EQ(s.part(1).time, 48);
}

TEST(ChordTest, StatementEndClosesAnOpenChord) {
    NotesSong s("\\(ce; c;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.part(1).time, 96);
}

}  // namespace
