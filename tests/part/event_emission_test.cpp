// Event emission: the part's own stream, the internal tracks, their limits.
#include "part/event_emission.h"

#include <gtest/gtest.h>

#include "part/song_test_support.h"

namespace {

// The tests emit events for a selected part and compare the stream number returned and the records
// stored. emitEvent writes to the part's own stream, 96 plus its index, with the delta that has
// built up; emitEventAt takes the first internal track whose time is not past the wanted one. The
// streams are read as text after close(), which also adds the part's end record.
class EventEmissionTest : public SongTest {
  protected:
    void SetUp() override {
        SongTest::SetUp();
        ASSERT_TRUE(start().isReady());
    }

    // The emission functions take channel, output tag and pending delta from currentPart, so a
    // part must be selected before each group of events.
    PartState& select(int index) {
        song->currentPart = &song->parts[static_cast<std::size_t>(index)];
        return *song->currentPart;
    }
};

TEST_F(EventEmissionTest, OwnStreamTakesThePendingDelta) {
    PartState& part = select(1);
    part.advance(48);
    std::uint8_t a[3] = {0x90, 0x3C, 0x64};
    std::uint8_t b[2] = {0xC0, 0x05};
    EXPECT_EQ(emitEvent(*song, a, 3), 97);
    EXPECT_EQ(part.pendingDelta, 0);
    EXPECT_EQ(emitEvent(*song, b, 2), 97);
    EXPECT_EQ(emitNoteOff(*song, 0x3C), 97);
    EXPECT_EQ(emitNullEvent(*song), 97);
    close();
    // The first event uses up the 48 ticks, so the rest follow at +0. The note-off is stored as a
    // note-on with velocity 0.
    EXPECT_EQ(stream(97), "+48 91 3C 64 / +0 C1 05 / +0 91 3C 00 / +0 01 00 00 / +0 11");
}

TEST_F(EventEmissionTest, EventsAtEqualTimesShareAnInternalTrack) {
    std::uint8_t a[3] = {0x90, 0x3C, 0x00};
    std::uint8_t b[3] = {0x90, 0x3E, 0x00};
    std::uint8_t c[3] = {0x90, 0x40, 0x00};
    select(0);
    EXPECT_EQ(emitEventAt(*song, 60, a, 3), 0);
    select(1);
    EXPECT_EQ(emitEventAt(*song, 60, b, 3), 0);
    EXPECT_EQ(emitEventAt(*song, 30, c, 3), 1);  // track 0 is past 30
    EXPECT_EQ(song->internalTracks[0].time, 60);
    EXPECT_EQ(song->internalTracks[1].time, 30);
    close();
    // The second event finds the track already at 60 and gets +0. The tags 1 and 2 keep the two
    // parts apart in the shared track.
    EXPECT_EQ(stream(0), "[1] +60 90 3C 00 / [2] +0 91 3E 00");
    EXPECT_EQ(stream(1), "[2] +30 91 40 00");
}

TEST_F(EventEmissionTest, NegativeTimeCountsAsZero) {
    std::uint8_t a[3] = {0x90, 0x3C, 0x00};
    select(0);
    EXPECT_EQ(emitEventAt(*song, -20, a, 3), 0);
    // Had the track kept -20, a following event at 0 would get a delta of 20.
    EXPECT_EQ(song->internalTracks[0].time, 0);
    close();
    EXPECT_EQ(stream(0), "[1] +0 90 3C 00");
}

TEST_F(EventEmissionTest, NoFreeInternalTrackGivesError15AndWritesNothing) {
    select(3);
    for (int t = 0; t < InternalTrackCount; ++t) {
        std::uint8_t a[3] = {0x90, 0x3C, 0x00};
        // The times fall by one, from 200 to 105, so every earlier track is already too late and
        // each event needs a new one.
        ASSERT_EQ(emitEventAt(*song, 200 - t, a, 3), t);
    }
    EXPECT_EQ(findFreeInternalTrack(*song, 104), -1);
    // An equal time is still free: track 95 stands at 105, the lowest of all.
    EXPECT_EQ(findFreeInternalTrack(*song, 105), 95);
    std::uint8_t late[3] = {0x90, 0x3C, 0x00};
    testing::internal::CaptureStdout();
    EXPECT_EQ(emitEventAt(*song, 0, late, 3), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Error 015] 内部トラックが不足しています\n");
    close();
    EXPECT_EQ(stream(95), "[4] +105 93 3C 00");
}

TEST_F(EventEmissionTest, DuringASplitEventsGoToInternalTracksAtThePartsTime) {
    PartState& part = select(4);
    part.advance(24);
    song->splitDepth = 1;
    std::uint8_t a[3] = {0x90, 0x3C, 0x64};
    EXPECT_EQ(emitEvent(*song, a, 3), 0);
    // The own stream has received nothing yet, so it is still owed these 24 ticks; its end record
    // takes them at closing.
    EXPECT_EQ(part.pendingDelta, 24);
    EXPECT_EQ(runSettings.trackStore->usedFlags[100], 0);  // the own stream is left alone
    song->splitDepth = 0;
    close();
    EXPECT_EQ(stream(0), "[5] +24 94 3C 64");
    EXPECT_EQ(stream(100), "+24 14");  // only the part's end, written at closing
}

}  // namespace
