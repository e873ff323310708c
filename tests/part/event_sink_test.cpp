// Event sinks: the part's own stream, the internal tracks, their limits, the
// conductor's track.
#include "part/event_sink.h"

#include <gtest/gtest.h>

#include "core/run_state.h"
#include "part/song_test_support.h"

namespace {

// Drives the event sinks through a real song and reads back the stored bytes. A test selects a
// part, emits events through a sink made for it, then closes the song so that stream() can show
// each record as a delta and its bytes. Part n writes to its own stream 95 + n, while timed events
// go to the internal tracks, whose records also carry an output track in brackets.
class EventSinkTest : public SongTest {
  protected:
    void SetUp() override {
        SongTest::SetUp();
        ASSERT_TRUE(start().isReady());
    }

    // Must come before sink(), which dereferences the selected part.
    PartState& select(int index) {
        selected = &song->parts[static_cast<std::size_t>(index)];
        return *selected;
    }
    // Builds a new sink on each call, so a change to the split or the channel between two events
    // takes effect.
    EventSink sink() { return partSink(*song, *selected); }

    PartState* selected = nullptr;
};

TEST_F(EventSinkTest, OwnStreamTakesThePendingDelta) {
    PartState& part = select(1);
    part.advance(48);
    std::uint8_t a[3] = {0x90, 0x3C, 0x64};
    std::uint8_t b[2] = {0xC0, 0x05};
    // The result is the stream written to: 96 plus part index 1. The first event uses up the 48
    // pending ticks, so the later records are all at +0.
    EXPECT_EQ(emitEvent(sink(), a, 3), 97);
    EXPECT_EQ(part.pendingDelta, 0);
    EXPECT_EQ(emitEvent(sink(), b, 2), 97);
    EXPECT_EQ(emitNoteOff(sink(), 0x3C), 97);
    EXPECT_EQ(emitNullEvent(sink()), 97);
    close();
    // Channel 1 is merged into the status bytes, a note off is stored as a note on with velocity
    // 0, and the last record, 11, is the part's end added by closing.
    EXPECT_EQ(stream(97), "+48 91 3C 64 / +0 C1 05 / +0 91 3C 00 / +0 01 00 00 / +0 11");
}

TEST_F(EventSinkTest, EventsAtEqualTimesShareAnInternalTrack) {
    std::uint8_t a[3] = {0x90, 0x3C, 0x00};
    std::uint8_t b[3] = {0x90, 0x3E, 0x00};
    std::uint8_t c[3] = {0x90, 0x40, 0x00};
    select(0);
    EXPECT_EQ(emitEventAt(sink(), 60, a, 3), 0);
    select(1);
    EXPECT_EQ(emitEventAt(sink(), 60, b, 3), 0);
    EXPECT_EQ(emitEventAt(sink(), 30, c, 3), 1);  // track 0 is past 30
    EXPECT_EQ(song->internalTracks[0].time, 60);
    EXPECT_EQ(song->internalTracks[1].time, 30);
    close();
    // Part 2's event falls at the track's current time of 60, so its delta is 0.
    EXPECT_EQ(stream(0), "[1] +60 90 3C 00 / [2] +0 91 3E 00");
    EXPECT_EQ(stream(1), "[2] +30 91 40 00");
}

TEST_F(EventSinkTest, NegativeTimeCountsAsZero) {
    std::uint8_t a[3] = {0x90, 0x3C, 0x00};
    select(0);
    EXPECT_EQ(emitEventAt(sink(), -20, a, 3), 0);
    EXPECT_EQ(song->internalTracks[0].time, 0);
    close();
    EXPECT_EQ(stream(0), "[1] +0 90 3C 00");
}

TEST_F(EventSinkTest, NoFreeInternalTrackGivesError15AndWritesNothing) {
    select(3);
    for (int t = 0; t < InternalTrackCount; ++t) {
        std::uint8_t a[3] = {0x90, 0x3C, 0x00};
        // Each event is one tick earlier than the last, so no track already in use can take it and
        // track t ends up at time 200 - t.
        ASSERT_EQ(emitEventAt(sink(), 200 - t, a, 3), t);
    }
    // A track can take an event only at or after its own time. Track 95 stands at 200 - 95 = 105,
    // the earliest of all, so 105 fits there and 104 fits nowhere.
    EXPECT_EQ(findFreeInternalTrack(*song, 104), -1);
    EXPECT_EQ(findFreeInternalTrack(*song, 105), 95);
    std::uint8_t late[3] = {0x90, 0x3C, 0x00};
    testing::internal::CaptureStdout();
    EXPECT_EQ(emitEventAt(sink(), 0, late, 3), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Error 015] 内部トラックが不足しています\n");
    close();
    EXPECT_EQ(stream(95), "[4] +105 93 3C 00");
}

TEST_F(EventSinkTest, DuringASplitEventsGoToInternalTracksAtThePartsTime) {
    PartState& part = select(4);
    part.advance(24);
    song->split.depth = 1;
    std::uint8_t a[3] = {0x90, 0x3C, 0x64};
    EXPECT_EQ(emitEvent(sink(), a, 3), 0);
    // The 24 ticks stay pending because the own stream has not received them; the end record takes
    // them at closing.
    EXPECT_EQ(part.pendingDelta, 24);
    EXPECT_EQ(runState.trackStore->usedFlags[100], 0);  // the own stream is left alone
    song->split.depth = 0;
    close();
    EXPECT_EQ(stream(0), "[5] +24 94 3C 64");
    EXPECT_EQ(stream(100), "+24 14");  // only the part's end, written at closing
}

TEST_F(EventSinkTest, ConductorEventsAreTaggedForTrackZeroAndMarkNoPart) {
    PartState& part = select(2);
    part.advance(12);
    std::uint8_t tempo[6] = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    const EventSink conductor = conductorSink(*song, part);
    EXPECT_EQ(conductor.outputTrack, ConductorTrack);
    EXPECT_EQ(partSink(*song, part).outputTrack, 3);
    EXPECT_EQ(emitEventAt(conductor, part.time, tempo, 6), 0);
    // Checked before the part's own note is emitted, since that note sets the flag for the same
    // part.
    EXPECT_FALSE(song->placedEvents[2]);
    std::uint8_t note[3] = {0x90, 0x3C, 0x64};
    EXPECT_EQ(emitEventAt(partSink(*song, part), part.time, note, 3), 0);
    EXPECT_TRUE(song->placedEvents[2]);
    close();
    EXPECT_EQ(stream(0), "[0] +12 FF 51 03 07 A1 20 / [3] +0 92 3C 64");
}

TEST_F(EventSinkTest, ASinkTakesTheChannelAndTheSplitWhenItIsMade) {
    PartState& part = select(5);
    part.channel = 9;
    const EventSink own = partSink(*song, part);
    EXPECT_EQ(own.ownStream, &part);
    EXPECT_EQ(own.channel, 9);
    song->split.depth = 1;
    // Without an own stream, emitEvent turns to the internal tracks, as the split test above
    // shows.
    EXPECT_EQ(partSink(*song, part).ownStream, nullptr);
    song->split.depth = 0;
}

}  // namespace
