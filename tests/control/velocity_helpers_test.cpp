// The helpers that notes and control commands share: the velocity envelope,
// RPN and NRPN writes with their null pair, and the cancellation of stored
// events.
#include <gtest/gtest.h>

#include "part/current_velocity.h"
#include "part/notes_song.h"
#include "part/parameter_sender.h"
#include "part/stored_event.h"
#include "platform/system.h"

namespace {

// Exercises the helpers on two levels. The envelope tests mostly set the fields of a bare
// PartState, move its time and read the velocity, which rises from 20 to 100 over 192 ticks unless
// a test changes that. The others drive a NotesSong and compare its event dumps as text, part
// events apart from internal ones. Time, status and data bytes are thus checked together, and a
// cancelled event shows up as a status of 00.
PartState envelopePart(std::int8_t curve) {
    PartState part;
    part.velocity = 20;
    part.velocityEnvelopeActive = true;
    part.velocityEnvelope.curve = curve;
    part.velocityEnvelope.target = 100;
    part.velocityEnvelope.startTime = 0;
    part.velocityEnvelope.endTime = 192;
    return part;
}

struct CurveCase {
    std::int8_t curve;
    // The rise is 80. Curve 0 adds it evenly, curve 1 by the square of the elapsed share (a
    // quarter gives 80/16 = 5, so 25), and curve -1 mirrors that from the target (100 - 45 = 55).
    std::array<int, 4> quarters;  // at 0, 48, 96 and 144 ticks
};

class EnvelopeTest : public testing::TestWithParam<CurveCase> {};

TEST_P(EnvelopeTest, FollowsItsCurveAndCloses) {
    PartState part = envelopePart(GetParam().curve);
    for (int q = 0; q < 4; ++q) {
        part.time = 48 * q;
        EXPECT_EQ(currentVelocity(part), GetParam().quarters[static_cast<std::size_t>(q)]) << q;
    }
    // Readings before the end leave the stored velocity alone, because it is the start value for
    // the next interpolation. Only the reading at the end tick stores the target and closes the
    // envelope.
    EXPECT_EQ(part.velocity, 20);
    part.time = 192;
    EXPECT_EQ(currentVelocity(part), 100);
    EXPECT_EQ(part.velocity, 100);
    EXPECT_FALSE(part.velocityEnvelopeActive);
}

INSTANTIATE_TEST_SUITE_P(Curves, EnvelopeTest,
                         testing::Values(CurveCase{0, {20, 40, 60, 80}},
                                         CurveCase{1, {20, 25, 40, 65}},
                                         CurveCase{-1, {20, 55, 80, 95}}));

TEST(EnvelopeTest, WithoutEnvelopeTheVelocityStands) {
    PartState part;
    part.velocity = 77;
    EXPECT_EQ(currentVelocity(part), 77);
}

TEST(EnvelopeTest, RandomPeriodStaysWithinItsBoundsAndReturns) {
    // With curve -128 startTime carries two velocity bounds, one in each byte, and they may come
    // in either order.
    for (std::int32_t bounds : {(30 << 8) | 90, (90 << 8) | 30}) {
        PartState part = envelopePart(-128);
        part.velocity = 100;
        part.velocityEnvelope.startTime = bounds;
        part.velocityEnvelope.endTime = 96;
        platform::seedRandom(7);
        int lowest = 127, highest = 0;
        // The fixed seed makes the draws repeatable, and 2000 of them over 61 values are enough to
        // meet both bounds exactly.
        for (int i = 0; i < 2000; ++i) {
            const int v = currentVelocity(part);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_EQ(lowest, 30);
        EXPECT_EQ(highest, 90);
        part.time = 96;
        // The random values did not replace the part's own velocity, so 100 is back once the
        // period ends.
        EXPECT_EQ(currentVelocity(part), 100);
    }
}

// Start and end are equal, so there is no length to divide the elapsed time by.
TEST(EnvelopeTest, PartMovedBeforeAnEmptyEnvelopeKeepsItsVelocity) {
    PartState part = envelopePart(0);
    part.velocityEnvelope.startTime = 100;
    part.velocityEnvelope.endTime = 100;
    part.time = 90;
    EXPECT_EQ(currentVelocity(part), 20);
}

TEST(EnvelopeTest, LongEnvelopeDoesNotWrap) {
    // 100000 ticks: the elapsed time no longer fits 16 bits.
    PartState part = envelopePart(0);
    part.velocityEnvelope.endTime = 100000;
    part.time = 50000;
    EXPECT_EQ(currentVelocity(part), 60);
    part.time = 75000;
    EXPECT_EQ(currentVelocity(part), 80);
    part.velocityEnvelope.curve = 3;
    // The steps are 60, 45, 33 and 24, and the start velocity of 20 is added last.
    EXPECT_EQ(currentVelocity(part), 44);  // 80 scaled by 3/4 four times, truncating
}

// The elapsed time is negative here (10 - 1000). Raised to a power it could turn positive, so both
// signs of the curve are tried.
TEST(EnvelopeTest, PartMovedBeforeTheStartGetsTheStartVelocity) {
    PartState part = envelopePart(5);
    part.velocityEnvelope.startTime = 1000;
    part.velocityEnvelope.endTime = 2000;
    part.time = 10;
    EXPECT_EQ(currentVelocity(part), 20);
    part.velocityEnvelope.curve = -5;
    EXPECT_EQ(currentVelocity(part), 20);
}

TEST(EnvelopeTest, NoteTakesItsVelocityFromTheEnvelope) {
    NotesSong s("c4 c4 c(>5)4 c(V1)4;");
    PartState& part = s.part(1);
    part.velocity = 20;
    part.velocityEnvelopeActive = true;
    part.velocityEnvelope.target = 100;
    part.velocityEnvelope.endTime = 192;
    EXPECT_EQ(s.run(), "");
    // The envelope gives 20, 40 and 60 at the first three notes. The third adds its own 5 (65 = 41
    // hex), while V1 replaces the envelope's value for the fourth.
    EXPECT_EQ(s.partEvents(1),
              "0 90 3C 14\n42 90 3C 00\n48 90 3C 28\n90 90 3C 00\n"
              "96 90 3C 41\n138 90 3C 00\n144 90 3C 01\n186 90 3C 00\n");
}

class ParameterTest : public testing::Test {
  protected:
    NotesSong s{""};
    // Must stay below s, since members are initialised in the order of their declaration.
    SongContext& song = s.song();
};

TEST_F(ParameterTest, RpnSelectsJustBeforeAndNullsJustAfter) {
    s.part(1).advance(480);
    sendRpn(song, s.part(1), 0, 0, 12, -1);
    EXPECT_EQ(s.partEvents(1), "480 B0 06 0C\n");
    // The select pair takes the two ticks before the data entry and the null pair the two after
    // it, so the four messages keep their order when merged by time.
    EXPECT_EQ(s.internalEvents(),
              "i0 1 478 B0 65 00\ni0 1 479 B0 64 00\ni0 1 481 B0 65 7F\ni0 1 482 B0 64 7F\n");
    EXPECT_EQ(s.part(1).lastParameterTime, 480);
}

TEST_F(ParameterTest, NrpnWritesTheDataLsbAndTheRpnNullPair) {
    s.part(1).advance(480);
    sendNrpn(song, s.part(1), 1, 8, 64, 0);
    // A data LSB of 0 is written as controller 26, whereas the -1 of the RPN tests leaves it out.
    EXPECT_EQ(s.partEvents(1), "480 B0 06 40\n480 B0 26 00\n");
    EXPECT_EQ(s.internalEvents(),
              "i0 1 478 B0 63 01\ni0 1 479 B0 62 08\ni0 1 481 B0 65 7F\ni0 1 482 B0 64 7F\n");
}

TEST_F(ParameterTest, CloseWritesKeepOnlyTheLastNullPair) {
    s.part(1).advance(480);
    sendRpn(song, s.part(1), 0, 0, 12, -1);
    s.part(1).advance(3);
    sendRpn(song, s.part(1), 0, 0, 2, -1);
    EXPECT_EQ(s.partEvents(1), "480 B0 06 0C\n483 B0 06 02\n");
    // The second write at 483 selects at 481 and 482, just where the first null pair lies. That
    // pair is cancelled in place, or it would undo the new selection. The select at 481 goes to
    // list i1 because i0 has already reached 482.
    EXPECT_EQ(s.internalEvents(),
              "i0 1 478 B0 65 00\ni0 1 479 B0 64 00\ni0 1 481 00 65 7F\ni0 1 482 00 64 7F\n"
              "i0 1 482 B0 64 00\ni0 1 484 B0 65 7F\ni0 1 485 B0 64 7F\n"
              "i1 1 481 B0 65 00\n");
}

// The second selection falls at 578 and 579, well after the first null pair at 481 and 482, so
// nothing has to be cancelled.
TEST_F(ParameterTest, DistantWritesEachKeepTheirNullPair) {
    s.part(1).advance(480);
    sendRpn(song, s.part(1), 0, 0, 12, -1);
    s.part(1).advance(100);
    sendRpn(song, s.part(1), 0, 0, 2, -1);
    const std::string internal = s.internalEvents();
    EXPECT_NE(internal.find("481 B0 65 7F"), std::string::npos) << internal;
    EXPECT_NE(internal.find("581 B0 65 7F"), std::string::npos) << internal;
}

TEST_F(ParameterTest, WritesAtOneTickShareOneNullPair) {
    s.part(1).advance(480);
    sendRpn(song, s.part(1), 0, 0, 12, -1);
    sendRpn(song, s.part(1), 0, 1, 64, -1);
    // The second select pair stands at 480 in the part's own events, between the two data entries.
    // Placed at 478 and 479 it would come before the first entry and redirect it.
    EXPECT_EQ(s.partEvents(1), "480 B0 06 0C\n480 B0 65 00\n480 B0 64 01\n480 B0 06 40\n");
    EXPECT_EQ(s.internalEvents(),
              "i0 1 478 B0 65 00\ni0 1 479 B0 64 00\ni0 1 481 B0 65 7F\ni0 1 482 B0 64 7F\n");
}

// There are no ticks before 0, so the select pair shares the tick of the data entry and relies on
// the order of storing.
TEST_F(ParameterTest, FirstWriteAtTimeZeroGetsItsNullPair) {
    sendRpn(song, s.part(1), 0, 0, 12, -1);
    EXPECT_EQ(s.partEvents(1), "0 B0 65 00\n0 B0 64 00\n0 B0 06 0C\n");
    EXPECT_EQ(s.internalEvents(), "i0 1 1 B0 65 7F\ni0 1 2 B0 64 7F\n");
}

TEST(StoredEventTest, CancelledNoteOffBecomesADeletedEvent) {
    NotesSong s("c4 d4;");
    s.runStatement();
    SongContext& song = s.song();
    // The sounding note records where its note-off is stored, which is the position to cancel.
    const SoundingNote& d = s.part(1).soundingNotes[0];
    cancelStoredEvent(song, StoredEventRef{d.track, d.eventPos});
    // A reference without a stream must change nothing.
    cancelStoredEvent(song, StoredEventRef{NoStoredStream, 0});
    // Only the status byte of the note-off at 90 is cleared. Its time and data remain, so the
    // event keeps its place in the list.
    EXPECT_EQ(s.partEvents(1), "0 90 3C 64\n42 90 3C 00\n48 90 3E 64\n90 00 3E 00\n");
}

// The note-off at 60 lies beyond the 48 ticks of c4 and is therefore kept among the internal
// events, where cancelling has to work the same way.
TEST(StoredEventTest, CancelledInternalEvent) {
    NotesSong s("Q+60 c4;");
    s.runStatement();
    const SoundingNote& c = s.part(1).soundingNotes[0];
    cancelStoredEvent(s.song(), StoredEventRef{c.track, c.eventPos});
    EXPECT_EQ(s.internalEvents(), "i0 1 60 00 3C 00\n");
}

}  // namespace
