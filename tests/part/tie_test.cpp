// The tie ^: which note-offs are cancelled and where the new ones go, the
// note list, the tie that acts as a rest, and the waveforms' continuation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "part/notes_song.h"
#include "part/waveform_registry.h"

namespace {

const std::string Error18 = "[Error 018] 音符指定のタイの中に未定義のコマンドがあります\n";
const std::string Error19 = "[Error 019] タイの前の音符がありません\n";

struct TieCase {
    const char* body;
    std::string report;
    const char* partEvents;
    std::string internalEvents;
    std::int32_t time;
    int soundingCount;
};

class TieTest : public testing::TestWithParam<TieCase> {};

TEST_P(TieTest, TiedNotesSoundOn) {
    const TieCase& c = GetParam();
    NotesSong s(c.body);
    EXPECT_EQ(s.run(), c.report);
    EXPECT_EQ(s.partEvents(1), c.partEvents);
    EXPECT_EQ(s.internalEvents(), c.internalEvents);
    EXPECT_EQ(s.part(1).time, c.time);
    EXPECT_EQ(s.part(1).soundingCount, c.soundingCount);
}

// The chord puts its notes on internal tracks: c, e and g struck at 0, their
// note-offs at 42.
const char* const ChordTracks =
    "i0 1 0 90 3C 64\ni0 1 42 %s 3C 00\ni0 1 42 %s 40 00\ni0 1 42 %s 43 00\n"
    "i1 1 0 90 40 64\ni1 1 0 90 43 64\n";

std::string chordTracks(const char* c, const char* e, const char* g) {
    char text[256];
    std::snprintf(text, sizeof text, ChordTracks, c, e, g);
    return text;
}

const std::string ChordAllTied = chordTracks("00", "00", "00");
const std::string ChordCeTied = chordTracks("00", "00", "90");
const std::string ChordUntied = chordTracks("90", "90", "90");

// A cancelled note-off stays in its stream as the deleted event 00.
INSTANTIATE_TEST_SUITE_P(
    Ties, TieTest,
    testing::Values(
        TieCase{"c4^4;", "", "0 90 3C 64\n42 00 3C 00\n90 90 3C 00\n", "", 96, 1},
        TieCase{"c4^4^4;", "", "0 90 3C 64\n42 00 3C 00\n90 00 3C 00\n138 90 3C 00\n", "", 144, 1},
        // The last length alone is gated: 24 ticks sound 21.
        TieCase{"c4^4^8;", "", "0 90 3C 64\n42 00 3C 00\n90 00 3C 00\n117 90 3C 00\n", "", 120, 1},
        // Beyond the tie's length the note-off goes to an internal track.
        TieCase{"c4^4(Q+200);", "", "0 90 3C 64\n42 00 3C 00\n", "i0 1 248 90 3C 00\n", 96, 1},
        TieCase{"r4^4;", "", "", "", 96, 0},
        // A rest ends the sounding notes: the tie is a rest too.
        TieCase{"c4 r4 ^4 d4;", "", "0 90 3C 64\n42 90 3C 00\n144 90 3E 64\n186 90 3E 00\n", "",
                192, 1},
        // The options of a tie that extends nothing are read as well, and
        // change nothing for the notes after it.
        TieCase{"r4^4(Q+200) c4;", "", "96 90 3C 64\n138 90 3C 00\n", "", 144, 1},
        TieCase{"\\(ceg)4 ^4;", "", "90 90 3C 00\n90 90 40 00\n90 90 43 00\n", ChordAllTied, 96, 3},
        // g keeps its first note-off and is no longer sounding.
        TieCase{"\\(ceg)4 ^(ce)4;", "", "90 90 3C 00\n90 90 40 00\n", ChordCeTied, 96, 2},
        TieCase{"\\(ceg)4 ^(g)4;", "", "90 90 43 00\n", chordTracks("90", "90", "00"), 96, 1},
        TieCase{"\\(ceg)4 ^(a)4(V64);", Error19, "", ChordUntied, 96, 3},
        // The list's octave changes stay with the part: the last c is 72.
        TieCase{"c4 ^(>c<c>)4 c4;", Error19,
                "0 90 3C 64\n42 00 3C 00\n90 90 3C 00\n96 90 48 64\n138 90 48 00\n", "", 144, 1},
        TieCase{"c4 ^(c x)4 d;",
                Error18 + "[Warning 008] 変な文字があります:')'\n" +
                    "[Warning 008] 変な文字があります:'4'\n",
                "0 90 3C 64\n42 00 3C 00\n90 90 3C 00\n96 90 3E 64\n138 90 3E 00\n", "", 144, 1},
        // An unclosed list ends at the statement's end, which still ends the
        // statement: d is part 1's next note, not a command of this one.
        TieCase{"c4 ^(c; d4;", Error18,
                "0 90 3C 64\n42 00 3C 00\n90 90 3C 00\n96 90 3E 64\n"
                "138 90 3E 00\n",
                "", 144, 1}));

// One song at a time: each publishes its store in the run settings.
TEST(TieFractionTest, TheCarryCountsOnlyATieThatExtends) {
    {
        NotesSong tied("c5^5;");
        tied.run();
        EXPECT_EQ(tied.part(1).fractionCarry, 80000);
        EXPECT_EQ(tied.part(1).lastLength, 38);
        EXPECT_EQ(tied.part(1).sinceNoteOn, 76);
    }
    NotesSong rest("r5^5;");
    rest.run();
    EXPECT_EQ(rest.part(1).fractionCarry, 40000);
    EXPECT_EQ(rest.part(1).time, 76);
}

// A note-off that could not be stored (no internal track free) refers to no
// stream: nothing is cancelled for it, and the tie still ends the note.
TEST(TieNoTrackTest, ANoteWithoutItsNoteOffGetsOneFromTheTie) {
    NotesSong s("Q+100 c4; Q7 ^4;");
    for (InternalTrack& track : s.song().internalTracks) {
        track.time = 1000;
    }
    EXPECT_EQ(s.runStatement(), "[Error 015] 内部トラックが不足しています\n");
    EXPECT_EQ(s.part(1).soundingNotes[0].track, 0xFF);
    EXPECT_EQ(s.runStatement(), "");
    EXPECT_EQ(s.partEvents(1), "0 90 3C 64\n90 90 3C 00\n");
    EXPECT_EQ(s.part(1).soundingNotes[0].track, 96);
}

struct WaveformCall {
    std::int32_t time;
    std::int32_t length;
    std::int32_t sinceNoteOn;
    std::int32_t lastLength;
};

std::vector<WaveformCall> continuations;

struct RecordedWaveforms : WaveformRegistry {
    void runRegistered(SongContext&, PartState& part, std::int32_t length) override {
        if (part.continueFromNoteStart) {
            continuations.push_back({part.time, length, part.sinceNoteOn, part.lastLength});
        }
    }
};

// The waveforms go on from the tie's start, not from its gate time.
TEST(TieWaveformTest, TheContinuationRunsFromTheTiesStart) {
    continuations.clear();
    {
        NotesSong s("c2^2;");
        s.song().waveforms = std::make_unique<RecordedWaveforms>();
        s.part(1).registeredWaveformActive = true;
        s.run();
    }
    ASSERT_EQ(continuations.size(), 1u);
    EXPECT_EQ(continuations[0].time, 96);
    EXPECT_EQ(continuations[0].length, 96);
    EXPECT_EQ(continuations[0].sinceNoteOn, 192);
    EXPECT_EQ(continuations[0].lastLength, 96);

    // Nothing tied, nothing continued.
    continuations.clear();
    NotesSong rest("r2^2;");
    rest.song().waveforms = std::make_unique<RecordedWaveforms>();
    rest.part(1).registeredWaveformActive = true;
    rest.run();
    EXPECT_TRUE(continuations.empty());
}

}  // namespace
