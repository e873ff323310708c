// A note's way into the store: note-on, note-off, the part's time, the
// sounding-note record, the bend slur and the compatibility velocities.
#include <gtest/gtest.h>

#include "part/notes_song.h"

namespace {

// The stored note-off precedes the note's end: pendingDelta is 48 - 42 = 6, the ticks that the
// next event must add. The sounding-note record points at that note-off, so that a later slur or
// rest can find and change it.
TEST(PlaybackTest, OneQuarterNote) {
    NotesSong s("c4;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), "0 90 3C 64\n42 90 3C 00\n");
    PartState& part = s.part(1);
    EXPECT_EQ(part.time, 48);
    EXPECT_EQ(part.pendingDelta, 6);
    EXPECT_EQ(part.lastLength, 48);
    EXPECT_EQ(part.soundingCount, 1);
    const SoundingNote& sounding = part.soundingNotes[0];
    EXPECT_EQ(sounding.track, 96);
    EXPECT_EQ(sounding.note, 0x3C);
    EXPECT_EQ(part.buffer[sounding.eventPos % StorePageSize], 0x90);
    EXPECT_EQ(part.buffer[sounding.eventPos % StorePageSize + 1], 0x3C);
    EXPECT_EQ(part.buffer[sounding.eventPos % StorePageSize + 2], 0x00);
}

TEST(PlaybackTest, RestEndsTheSoundingNotes) {
    NotesSong s("c4 r8;");
    s.run();
    EXPECT_EQ(s.part(1).soundingCount, 0);
    // A rest does not restart this count: 48 ticks of the note and 24 of the rest make 72.
    EXPECT_EQ(s.part(1).sinceNoteOn, 72);
    EXPECT_EQ(s.part(1).lastLength, 24);
}

// The part's time is bounded, but @T can take it back while the time since
// the note-on goes on growing: that count stops at the latest time instead
// of wrapping to a negative length for the waveform that continues the note.
TEST(PlaybackTest, TheTimeSinceTheNoteOnStopsAtTheLatestTime) {
    // A default length of about 2.1 thousand million ticks: a whole note
    // lengthened by half forty times.
    std::string longest = "l1";
    for (int i = 0; i < 40; ++i) {
        longest += " l.";
    }
    const std::string cases[] = {
        longest + " r; @T4 r;",  // a rest after @T went back
        longest + " r; @T4 ^;",  // a tie with nothing sounding
        longest + " c; @T4 r r;",
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body.substr(body.size() - 12));
        NotesSong s(body);
        s.run();
        EXPECT_EQ(s.part(1).sinceNoteOn, LatestTime);
        EXPECT_GE(s.part(1).time, 0);
    }
}

// The second statement starts again at part 1, so its two commas lead to part 3. The half note on
// part 2 lasts 96 ticks and sounds 96 * 7 / 8 = 84.
TEST(PlaybackTest, PartsKeepTheirChannelsAndTimes) {
    NotesSong s("c4 d4, e2; ,, g;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), "0 90 3C 64\n42 90 3C 00\n48 90 3E 64\n90 90 3E 00\n");
    EXPECT_EQ(s.partEvents(2), "0 91 40 64\n84 91 40 00\n");
    EXPECT_EQ(s.partEvents(3), "0 92 43 64\n42 92 43 00\n");
}

// The slurred e is not struck: c is bent up and its key gets the note-off at 90. Four semitones in
// a range of 12 give 8192 + 8192 * 4 / 12 = 10922, sent low seven bits first as 2A 55. The
// unslurred g then needs the centre, 00 40, before its note-on, or it would sound too high.
TEST(PlaybackTest, BendSlurBendsTheSoundingNoteAndRecentres) {
    NotesSong s("c4; e4; g4;");
    s.runStatement();
    s.part(1).bendSlur = BendSlur::Pending;
    EXPECT_EQ(s.runStatement(), "");
    EXPECT_EQ(s.part(1).bendSlur, BendSlur::Active);
    EXPECT_EQ(s.part(1).bendRange, 12);
    s.runStatement();
    EXPECT_EQ(s.part(1).bendSlur, BendSlur::None);
    EXPECT_EQ(s.partEvents(1),
              "0 90 3C 64\n42 90 3C 00\n"
              "48 B0 06 0C\n48 E0 2A 55\n90 90 3C 00\n"
              "96 E0 00 40\n96 90 43 64\n138 90 43 00\n");
    // The data entry at 48 needs the bend sensitivity parameter selected first, so controllers 65
    // and 64 go out at 46 and 47. The 7F values at 49 and 50 deselect it again, so a later data
    // entry cannot change the range.
    EXPECT_EQ(s.internalEvents(),
              "i0 1 46 B0 65 00\ni0 1 47 B0 64 00\ni0 1 49 B0 65 7F\ni0 1 50 B0 64 7F\n");
}

// The bend to d is 8192 + 8192 * 2 / 12 = 9557, sent as 55 4A. The step to e stays within the 12
// semitones already set, so no second data entry appears.
TEST(PlaybackTest, SecondBendWithinTheRangeSendsNoSensitivity) {
    NotesSong s("c4; d4; e4;");
    s.runStatement();
    s.part(1).bendSlur = BendSlur::Pending;
    s.runStatement();
    s.part(1).bendSlur = BendSlur::Pending;
    s.runStatement();
    // Both bends are measured from c, the note that keeps sounding.
    EXPECT_EQ(s.partEvents(1),
              "0 90 3C 64\n42 90 3C 00\n48 B0 06 0C\n48 E0 55 4A\n90 90 3C 00\n"
              "96 E0 2A 55\n138 90 3C 00\n");
}

// From O2 to O5 is 36 semitones, and the range grows to just that. Full deflection would be 16384,
// one more than 14 bits hold, so 7F 7F is sent.
TEST(PlaybackTest, BendBeyondTwoOctavesWarnsAndWidensTheRange) {
    NotesSong s("O2 c4; O5 c4;");
    s.runStatement();
    s.part(1).bendSlur = BendSlur::Pending;
    EXPECT_EQ(s.runStatement(), "[Warning 005] ピッチベンドの幅が２オクターブを超えました\n");
    EXPECT_EQ(s.part(1).bendRange, 36);
    EXPECT_EQ(s.partEvents(1), "0 90 24 64\n42 90 24 00\n48 B0 06 24\n48 E0 7F 7F\n90 90 24 00\n");
}

// The rest has emptied the sounding notes, so there is nothing to bend. The e is struck plainly
// and the slur stays Pending for a later note.
TEST(PlaybackTest, BendSlurWithoutSoundingNoteStrikes) {
    NotesSong s("c4 r4; e4;");
    s.runStatement();
    s.part(1).bendSlur = BendSlur::Pending;
    s.runStatement();
    EXPECT_EQ(s.part(1).bendSlur, BendSlur::Pending);
    EXPECT_EQ(s.partEvents(1), "0 90 3C 64\n42 90 3C 00\n96 90 40 64\n138 90 40 00\n");
}

// '%' blanks the status byte of the note-off at 42, which shows as 00, so that c sounds on into
// the bend and ends at 90 instead.
TEST(PlaybackTest, BentNoteBeforeARestIsRecentredAtTheNextNote) {
    // The rest ends the bent note; the next note must not sound bent.
    NotesSong s("c4 % e4 r4 g4;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.part(1).bendSlur, BendSlur::None);
    EXPECT_EQ(s.partEvents(1),
              "0 90 3C 64\n42 00 3C 00\n48 B0 06 0C\n48 E0 2A 55\n90 90 3C 00\n"
              "144 E0 00 40\n144 90 43 64\n186 90 43 00\n");
}

// When the rest arrives, the blanked status byte must become 90 again, or c would never end.
TEST(PlaybackTest, SlurredNoteFollowedByARestKeepsItsNoteOff) {
    // '%' took the note-off of c for the next note; the rest comes first.
    // The slur still waits, but e, struck plainly, is not ended twice.
    NotesSong s("c4 % r4 e4 r4 g4;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1),
              "0 90 3C 64\n42 90 3C 00\n96 90 40 64\n138 90 40 00\n"
              "192 90 43 64\n234 90 43 00\n");
    EXPECT_EQ(s.internalEvents(), "");
}

TEST(PlaybackTest, SlurredLongNoteFollowedByARestKeepsItsNoteOff) {
    // The note-off beyond the note's end lies in an internal track, with the
    // part's channel in its status byte.
    NotesSong s("Q+60 c4 % r4;");
    // The channel differs from the part's number on purpose: the restored status byte 95 shows
    // that it is rebuilt from the channel.
    s.part(1).channel = 5;
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.internalEvents(), "i0 1 60 95 3C 00\n");
}

// Both events fall on tick 48, so their order in the stream matters: d starts first and c ends
// after it, which lets the notes overlap.
TEST(PlaybackTest, PortamentoNoteOffFollowsTheNewNoteOn) {
    NotesSong s("c4; d4;");
    s.runStatement();
    s.part(1).portamentoNoteOffPending = true;
    s.runStatement();
    EXPECT_FALSE(s.part(1).portamentoNoteOffPending);
    EXPECT_EQ(s.partEvents(1), "0 90 3C 64\n42 90 3C 00\n48 90 3E 64\n48 90 3C 00\n90 90 3E 00\n");
}

// In mode 1 the drum key 36 (24 in hex) replaces the written c on part 2, while part 1, which has
// none set, keeps its pitch.
TEST(PlaybackTest, CompatibilityVelocitiesAndDrumKey) {
    NotesSong s("c,c,,c;");
    runSettings.compatMode = 1;
    s.part(2).drumNote = 36;
    s.run();
    EXPECT_EQ(s.partEvents(1), "0 90 3C 48\n42 90 3C 00\n");  // (100 - 64) * 2
    EXPECT_EQ(s.partEvents(2), "0 91 24 48\n42 91 24 00\n");
    EXPECT_EQ(s.partEvents(4), "0 93 3C 64\n42 93 3C 00\n");  // an SSG part keeps it
}

// The velocity options are ignored at this level: V10 gives 70 on part 1 and 78 on part 4.
TEST(PlaybackTest, CompatibilityLevelTwoStrikesAtOneVelocity) {
    NotesSong s("c(V10),,,c(V10);");
    runSettings.compatMode = 2;
    s.run();
    EXPECT_EQ(s.partEvents(1), "0 90 3C 70\n42 90 3C 00\n");
    EXPECT_EQ(s.partEvents(4), "0 93 3C 78\n42 93 3C 00\n");
}

// Here compatMode is left as the fixture-free test finds it, and the drum key has no effect: c
// keeps its own key, 3C.
TEST(PlaybackTest, DrumKeyOnlyInCompatibilityMode) {
    NotesSong s("c;");
    s.part(1).drumNote = 36;
    s.run();
    EXPECT_EQ(s.partEvents(1), "0 90 3C 64\n42 90 3C 00\n");
}

}  // namespace
