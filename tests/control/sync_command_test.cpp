// Synchronisation of parts with @T: with one part, with the furthest part,
// for all parts, the sync offset, and the cases that cannot be synchronised.
#include "control/sync_command.h"

#include <gtest/gtest.h>

#include "control/control_song.h"
#include "core/run_settings.h"
#include "source/lexical.h"

namespace {

// Part 1 ends the first statement at 960 ticks, part 2 at 480.
const char* const Uneven = "r1r1r1r1r1 , r1r1r2;";

class SyncTest : public testing::Test {
  protected:
    // Parts of unequal length are intended here, so step warnings are hidden and the report holds
    // only what synchronising prints.
    std::string run(NotesSong& s) {
        runSettings.runFlags |= run_flags::hideStepWarnings;
        return s.run();
    }
};

TEST_F(SyncTest, AllPartsMoveToTheFurthestLineStart) {
    NotesSong s(std::string(Uneven) + ",@T#;");
    EXPECT_EQ(run(s), "");
    EXPECT_EQ(s.part(1).time, 960);
    EXPECT_EQ(s.part(2).time, 960);
    // Rests write no event, so the whole 960 ticks still wait as the delta of part 2's first
    // event.
    EXPECT_EQ(s.part(2).pendingDelta, 960);
    EXPECT_EQ(s.part(2).lineStartTime, 960);
    // Part 32 has no music in this song and is moved all the same.
    EXPECT_EQ(s.part(32).time, 960);
}

TEST_F(SyncTest, OnePartMovesToAnother) {
    NotesSong s(std::string(Uneven) + ",@T1;");
    EXPECT_EQ(run(s), "");
    EXPECT_EQ(s.part(2).time, 960);
    EXPECT_EQ(s.part(3).time, 0);
}

TEST_F(SyncTest, OnePartMovesToTheFurthest) {
    NotesSong s(std::string(Uneven) + ",,@T;");
    EXPECT_EQ(run(s), "");
    // Only the part that gives the command moves; part 2 stays behind at 480.
    EXPECT_EQ(s.part(2).time, 480);
    EXPECT_EQ(s.part(3).time, 960);
}

TEST_F(SyncTest, OffsetIsKeptAgainstTheLineStartOfTheOtherPart) {
    NotesSong s(std::string(Uneven) + ",@T+10; ,@T1;");
    EXPECT_EQ(run(s), "");
    // The offset outlives its statement: part 2 goes to 490 first, then to part 1's line start
    // plus its own offset, 960 + 10.
    EXPECT_EQ(s.part(2).time, 970);
    EXPECT_EQ(s.part(2).syncOffset, 10);
}

TEST_F(SyncTest, MovingBeforeTheLastEventIsRefused) {
    // Part 2 wrote its last note-off at 282; part 1 began the line at 96.
    NotesSong s("r2 , r1 r4 c4; ,@T1;");
    EXPECT_EQ(run(s), "[Error 042] 同期できません\n");
    // The time still becomes 96, but the delta is held at 0 instead of 96 - 282 = -186.
    EXPECT_EQ(s.part(2).pendingDelta, 0);
    EXPECT_EQ(s.part(2).time, 96);
}

struct OffsetCase {
    const char* body;
    std::int32_t time;
    std::int16_t syncOffset;
    const char* report;
};

class SyncOffsetTest : public testing::TestWithParam<OffsetCase> {};

// An offset replaces the one before it, and the part moves by the difference: a second +10 moves
// nothing, and -20 followed by -0 goes from 48 to 28 and back. A refused offset leaves both time
// and offset as they were.
TEST_P(SyncOffsetTest, OffsetMovesThePart) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.part(1).time, GetParam().time);
    EXPECT_EQ(s.part(1).syncOffset, GetParam().syncOffset);
}

const char* const CannotSync = "[Error 042] 同期できません\n";

INSTANTIATE_TEST_SUITE_P(
    Offsets, SyncOffsetTest,
    testing::Values(OffsetCase{"@T+10;", 10, 10, ""}, OffsetCase{"@T+10 @T+10;", 10, 10, ""},
                    OffsetCase{"@T+10 @T+0;", 0, 0, ""}, OffsetCase{"r4 @T-20;", 28, -20, ""},
                    OffsetCase{"r4 @T -20 @T-0;", 48, 0, ""},
                    // The note-off at 42 lies 6 ticks before the part's time.
                    OffsetCase{"c4 @T-10;", 48, 0, CannotSync},
                    OffsetCase{"@T+10 @T+0 @T-1;", 0, 0, CannotSync},
                    OffsetCase{"@T+;", 0, 0, "[Error 007] 数値が指定されていません\n"},
                    OffsetCase{"@T0 @T33;", 0, 0,
                               "[Error 020] 数値が範囲外です\n[Error 020] 数値が範囲外です\n"}));

TEST(SyncSplitTest, RefusedInsideATrackSplitWithItsArgumentsRead) {
    NotesSong s("+10 c");
    SongContext& song = s.song();
    // The depth is set by hand because the command is called directly, with the reader already
    // past the @T.
    song.split.depth = 1;
    testing::internal::CaptureStdout();
    syncCommand(song, s.part(1), *song.reader, 'T');
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Error 041] トラック分割中は使用出来ません\n");
    song.split.depth = 0;
    EXPECT_EQ(s.part(1).time, 0);
    EXPECT_EQ(s.part(1).syncOffset, 0);
    // The +10 must be consumed even on refusal, or the interpreter would go on reading inside the
    // argument.
    EXPECT_EQ(nextNonBlank(*song.reader), 'c');
}

}  // namespace
