// The pass 2 state: initial values, the messages placed at the start of the
// song, and the closing of the streams.
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/run_state.h"
#include "part/event_sink.h"
#include "part/song_test_support.h"

namespace {

using SongContextTest = SongTest;

// The settings are made before start(), since the context reads them while it is constructed. With
// 96 ticks to the beat the derived values scale: the zero length is eight beats, 8 * 96 = 768, and
// a step check level of 16 gives a sixteenth note, 4 * 96 / 16 = 24.
TEST_F(SongContextTest, InitialValuesFollowTheSettings) {
    runSettings.resolution = 96;
    runSettings.stepCheckLevel = 16;
    SongContext& s = start();
    ASSERT_TRUE(s.isReady());
    EXPECT_EQ(runState.trackStore, s.store);
    EXPECT_EQ(s.timebase, 96);
    EXPECT_EQ(s.zeroLength, 768);
    EXPECT_EQ(s.timing.stepTolerance, 24);
    EXPECT_EQ(s.timing.bendPeriod, 12);
    EXPECT_EQ(s.timing.tempoPeriod, 96);
    EXPECT_EQ(s.timing.controlStep, 2);
    EXPECT_EQ(s.tempo, 120);
    EXPECT_EQ(s.rhythm.levels[5], 31);
    EXPECT_EQ(s.currentPart, &s.parts[0]);
    EXPECT_EQ(s.waveforms->instances[23].owner, -1);
    EXPECT_EQ(s.waveforms->definitions[0].header, 0xFF);
    // These indices are the edges of the two blocks of sixteen: channels wrap, so part index 16 is
    // on channel 0 again, while stream numbers run on from 96, right after the internal tracks 0
    // to 95.
    for (int p : {0, 15, 16, 31}) {
        const PartState& part = s.parts[static_cast<std::size_t>(p)];
        EXPECT_EQ(part.streamNumber, 96 + p);
        EXPECT_EQ(part.partIndex, p);
        EXPECT_EQ(part.channel, p % 16);
        EXPECT_EQ(part.defaultLength, 96);
        EXPECT_EQ(part.gate, 112);
        EXPECT_EQ(part.octave, 4);
        EXPECT_EQ(part.velocity, 100);
    }
    EXPECT_EQ(s.internalTracks[95].streamNumber, 95);
    EXPECT_EQ(s.internalTracks[95].channel, 0);
}

// A divisor of zero cannot be divided by; the results keep the proportions of the first test, 6 of
// 48 ticks here against 12 of 96 there.
TEST_F(SongContextTest, ZeroDivisorsFallBackToTheDefaults) {
    runSettings.bendPeriodDivisor = 0;
    runSettings.tempoPeriodDivisor = 0;
    SongContext& s = start();
    EXPECT_EQ(s.timing.bendPeriod, 6);
    EXPECT_EQ(s.timing.tempoPeriod, 48);
}

// Both divisors exceed the ticks they divide, so the whole-number quotient would be 0, a period
// that never moves time on.
TEST_F(SongContextTest, PeriodsOfLessThanOneTickCountAsOne) {
    runSettings.bendPeriodDivisor = 500;
    runSettings.tempoPeriodDivisor = 1000;
    SongContext& s = start();
    EXPECT_EQ(s.timing.bendPeriod, 1);
    EXPECT_EQ(s.timing.tempoPeriod, 1);
}

// The song pass ends the run then (status 255, a whole-program test shows it).
TEST_F(SongContextTest, MissingWorkDirectoryLeavesAContextNotReadyWithError5) {
    runSettings.workDirectory = dir.path() + "/missing/";
    testing::internal::CaptureStdout();
    SongContext& s = start();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[Error 005]"), std::string::npos);
    EXPECT_FALSE(s.isReady());
    EXPECT_TRUE(s.store->workFileRefused());
}

TEST_F(SongContextTest, ResetMessagesGoToTheConductorASixteenthApart) {
    // Each bit selects one message, and each message takes 12 ticks, so three of them move every
    // part to 3 * 12 = 36. The pending delta grows equally, because a part's first own event must
    // still count that time.
    runSettings.resetMessages = 1 | 2 | 4;
    SongContext& s = start();
    for (const PartState& part : s.parts) {
        EXPECT_EQ(part.time, 36);
        EXPECT_EQ(part.pendingDelta, 36);
    }
    EXPECT_EQ(s.parts[0].partIndex, 0);
    close();
    // Each later message finds internal track 0 free again.
    EXPECT_EQ(stream(0),
              "[0] +0 F0 05 7E 7F 09 01 F7 / [0] +12 F0 0A 41 10 42 12 40 00 7F 00 41 F7 / "
              "[0] +12 F0 08 43 10 4C 00 00 7E 00 F7");
    EXPECT_EQ(stream(1), "");
    EXPECT_EQ(stream(96), "");  // no part stream was touched
}

TEST_F(SongContextTest, OnlyTheChosenResetMessagesAreSent) {
    runSettings.resetMessages = 2;
    SongContext& s = start();
    // Messages that are not selected take up no time either.
    EXPECT_EQ(s.parts[7].time, 12);
    close();
    EXPECT_EQ(stream(0), "[0] +0 F0 0A 41 10 42 12 40 00 7F 00 41 F7");
    EXPECT_EQ(stream(1), "");
}

TEST_F(SongContextTest, SsgInitialisationGoesToPartsFourToSixWithinHalfABeat) {
    runSettings.compatMode = 2;
    SongContext& s = start();
    // All parts wait the same 24 ticks, even those that receive nothing, so that they stay
    // aligned.
    for (const PartState& part : s.parts) {
        EXPECT_EQ(part.time, 24);
    }
    close();
    // Stream 99 is part 4. Its seven messages lie one tick apart and end at tick 6; the closing
    // event adds the remaining 18 to reach 24. Its status 13 is 10 plus the part's channel 3.
    EXPECT_EQ(stream(99),
              "+0 B3 00 01 / +1 B3 20 00 / +1 C3 50 / +1 B3 63 01 / +1 B3 62 64 / +1 B3 06 72 / "
              "+1 B3 65 7F / +18 13");
    EXPECT_EQ(stream(101).substr(0, 11), "+0 B5 00 01");
    EXPECT_EQ(stream(98), "");
    EXPECT_EQ(stream(102), "");
}

TEST_F(SongContextTest, SsgInitialisationAfterResetMessages) {
    runSettings.compatMode = 3;
    runSettings.resetMessages = 1;
    runSettings.ssgInitLength = 2;
    runSettings.ssgInitMessage[0] = 0xC0;
    runSettings.ssgInitMessage[1] = 0x05;
    SongContext& s = start();
    EXPECT_EQ(s.parts[0].time, 12 + 24);
    close();
    // The channel of the listed status byte is replaced by the part's own: C0 becomes C4 for part
    // 5. The first delta is the time of the reset message.
    EXPECT_EQ(stream(100), "+12 C4 05 / +24 14");
}

TEST_F(SongContextTest, SsgMessagesThatTheListCutsShortAreNotSent) {
    struct Case {
        std::vector<std::uint8_t> list;
        const char* part4;
    };
    const Case cases[] = {
        {{}, ""},
        {{0x90}, ""},  // /Y2@90: a note-on without data
        {{0xC0, 0x01, 0xB0, 0x07}, "+0 C3 01 / +24 13"},
        {{0x40, 0xC0, 0x02}, "+0 C3 02 / +24 13"},  // a data byte starts no message
        {{0xF0, 0x05, 0x01}, ""},                   // the length runs past the list
        {{0xFF}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexBytes(c.list.data(), c.list.size()));
        runSettings.compatMode = 2;
        // The copy overwrites only the front of the array, so bytes of earlier cases may remain
        // behind it. This length alone marks where the list ends.
        runSettings.ssgInitLength = static_cast<std::uint16_t>(c.list.size());
        std::copy(c.list.begin(), c.list.end(), runSettings.ssgInitMessage.begin());
        SongContext& s = start();
        EXPECT_EQ(s.parts[31].time, 24);
        close();
        EXPECT_EQ(stream(99), c.part4);
        // Each pass makes a new store that outlives its context, and TearDown deletes only the
        // last one. It can go only after stream() has read it.
        delete runState.trackStore;
        runState.trackStore = nullptr;
    }
}

TEST_F(SongContextTest, ClosingEndsEachUsedPartStreamWithItsRest) {
    SongContext& s = start();
    std::uint8_t noteOn[3] = {0x90, 0x3C, 0x64};
    emitEvent(partSink(s, s.parts[2]), noteOn, 3);
    // Storing an event does not move the part's time. The 48 ticks stay pending until closing
    // writes them as a time-only event.
    s.parts[2].advance(48);
    s.parts[5].advance(96);  // never wrote: gets no closing event
    close();
    EXPECT_EQ(stream(98), "+0 92 3C 64 / +48 12");
    EXPECT_EQ(stream(101), "");
    expectStoreInvariants(*runState.trackStore);
}

// A part whose events all lie in internal tracks (a chord, a split) still
// ends at its own time: its rests would otherwise be lost from its track.
TEST_F(SongContextTest, ClosingEndsAPartHeardOnlyInInternalTracks) {
    SongContext& s = start();
    std::uint8_t noteOn[3] = {0x90, 0x3C, 0x64};
    // emitEventAt places the note in an internal track, so the part's own stream holds nothing but
    // the closing event at tick 96.
    emitEventAt(partSink(s, s.parts[3]), 0, noteOn, 3);
    s.parts[3].advance(96);
    // The conductor's events end no part.
    std::uint8_t tempo[6] = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    emitEventAt(conductorSink(s, s.parts[0]), 0, tempo, 6);
    s.parts[0].advance(48);
    std::uint8_t deleted[3] = {0x00, 0x00, 0x00};
    emitEventAt(partSink(s, s.parts[6]), 0, deleted, 3);  // carries no sound: ends nothing either
    s.parts[6].advance(48);
    close();
    EXPECT_EQ(stream(99), "+96 13");
    EXPECT_EQ(stream(96), "");
    EXPECT_EQ(stream(102), "");
    expectStoreInvariants(*runState.trackStore);
}

}  // namespace
