// Gates: how long notes sound, where their note-offs are stored, and the
// gate syntax with its errors.
#include <gtest/gtest.h>

#include "part/gate_reader.h"
#include "part/notes_song.h"

namespace {

// An event reads as tick, status, key and velocity, and a note-off is a note-on status with
// velocity 00.
struct GateCase {
    const char* body;
    const char* events;  // part 1's own stream
    const char* report;
};

class GateTest : public testing::TestWithParam<GateCase> {};

// In these cases the note-off falls no later than the note's end, so it stays in the part's own
// stream and the internal tracks remain empty.
TEST_P(GateTest, NoteOffLandsAtTheGateTime) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.partEvents(1), GetParam().events);
    EXPECT_EQ(s.internalEvents(), "");
}

// A quarter of 48 ticks at the initial gate of 7/8 sounds for 42. Refused gate commands expect
// this too, because they must leave the gate as it was.
constexpr const char* Sounds42 = "0 90 3C 64\n42 90 3C 00\n";

// A plain number is a share of the scale, 8 at first: Q7 gives 48 * 7 / 8 = 42, and Q3 after Q(4)
// gives 36. A minus takes ticks off the length, while '/' and '+' set a time that ignores it, so
// Q/+16 sounds 12 ticks even on a half note. A gate in a note's options ends with that note.
// Q(129) is refused and the scale stays 8, so Q4 gives 24.
INSTANTIATE_TEST_SUITE_P(
    Gates, GateTest,
    testing::Values(
        GateCase{"Q8 c4 c4;", "0 90 3C 64\n48 90 3C 00\n48 90 3C 64\n96 90 3C 00\n", ""},
        GateCase{"Q7 c4;", Sounds42, ""}, GateCase{"Q-6 c4;", Sounds42, ""},
        GateCase{"Q/16 c4;", "0 90 3C 64\n12 90 3C 00\n", ""},
        GateCase{"Q/+16 c2;", "0 90 3C 64\n12 90 3C 00\n", ""},
        GateCase{"Q(4) Q3 c4;", "0 90 3C 64\n36 90 3C 00\n", ""},
        GateCase{"Q(16) Q8 c4;", "0 90 3C 64\n24 90 3C 00\n", ""},
        GateCase{"Q0 c4;", "0 90 3C 64\n0 90 3C 00\n", ""},
        // a negative gate never takes more than the whole note
        GateCase{"Q-60 c4;", "0 90 3C 64\n0 90 3C 00\n", ""},
        GateCase{"c(Q4)4 c4;", "0 90 3C 64\n24 90 3C 00\n48 90 3C 64\n90 90 3C 00\n", ""},
        GateCase{"c(Q+5 >1)4;", "0 90 3C 65\n5 90 3C 00\n", ""},
        GateCase{"Q600 c4;", Sounds42, "[Error 020] 数値が範囲外です\n"},
        GateCase{"Q(0) c4;", Sounds42, "[Error 020] 数値が範囲外です\n"},
        GateCase{"Q(128) Q64 c4;", "0 90 3C 64\n24 90 3C 00\n", ""},  // the largest scale
        GateCase{"Q(129) Q4 c4;", "0 90 3C 64\n24 90 3C 00\n", "[Error 020] 数値が範囲外です\n"},
        GateCase{"Q(4 c4;", Sounds42, "[Error 022] 未定義の文字があります\n"},
        GateCase{"Q() c4;", Sounds42, "[Error 007] 数値が指定されていません\n"},
        GateCase{"Q+ c4;", Sounds42, "[Error 007] 数値が指定されていません\n"},
        GateCase{"Q+30000 c4;", Sounds42, "[Error 020] 数値が範囲外です\n"},
        GateCase{"Q; c4;", Sounds42, "[Error 007] 数値が指定されていません\n"}));

// The gate of 60 outlasts the 48-tick note, so c ends at 60 and d at 48 + 60 = 108, both outside
// the part's own stream.
TEST(GateTest, NoteOffAfterTheNoteGoesToAnInternalTrack) {
    NotesSong s("Q+60 c4 d4;");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), "0 90 3C 64\n48 90 3E 64\n");
    EXPECT_EQ(s.internalEvents(), "i0 1 60 90 3C 00\ni0 1 108 90 3E 00\n");
    EXPECT_EQ(s.part(1).time, 96);
    // The part's last own event is the note-on at 48 and its time is 96, which leaves 48 ticks
    // waiting for the next event.
    EXPECT_EQ(s.part(1).pendingDelta, 48);
    const SoundingNote& sounding = s.part(1).soundingNotes[0];
    EXPECT_EQ(sounding.track, 0);
    // eventPos points at the status byte of the stored note-off; the remainder by the page size is
    // its place in the buffer.
    EXPECT_EQ(s.song().internalTracks[0].buffer[sounding.eventPos % StorePageSize], 0x90);
    EXPECT_EQ(s.song().internalTracks[0].buffer[sounding.eventPos % StorePageSize + 1], 0x3E);
}

// Shares count in 128ths and round down: 9 * 112 / 128 = 7.875 gives 7. Negative values are taken
// off the length but never go below 0, and values above AbsoluteGate give the excess in ticks,
// even beyond the length.
TEST(GateTest, GateTicksFollowTheThreeRanges) {
    EXPECT_EQ(gateTicks(112, 48), 42);
    EXPECT_EQ(gateTicks(112, 9), 7);
    EXPECT_EQ(gateTicks(-6, 48), 42);
    EXPECT_EQ(gateTicks(AbsoluteGate + 100, 48), 100);
    EXPECT_EQ(gateTicks(-6, 0), 0);
}

}  // namespace
