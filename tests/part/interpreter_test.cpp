// The part interpreter: dispatch, part selection, comments, repeats, ignored
// commands and the step check at the statement's end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "control/command_families.h"
#include "core/run_state.h"
#include "part/part_command.h"
#include "part/part_interpreter.h"
#include "part/song_test_support.h"
#include "source/file_stream.h"

namespace {

// A line marker for source line 5 at offset 16, as pass 1 writes it before a
// line feed.
const std::string LineEnd = std::string("\x01\x05\x00\x10\x00\x00\x0D", 7) + "\n";

// Letters are expected in upper case even where the statement has them in lower case, so callers
// pass 'H' for an h.
std::string warning8(char c) {
    return std::string("[Warning 008] 変な文字があります:'") + c + "'\n";
}
const std::string Error17 = "[Error 017] 32トラックまでです\n";
// Error 27 and Warning 9 share one text; the compat mode and the place where the repeat is cut off
// decide which is printed.
const std::string Error27 = "[Error 027] 繰り返しが途中で終わりました\n";
const std::string Warning9 = "[Warning 009] 繰り返しが途中で終わりました\n";

// Runs statements from a work file held in runState. Each interpret() call replaces the stream,
// the track store and the song, so the cases of a table do not affect each other.
class InterpreterTest : public SongTest {
  protected:
    void TearDown() override {
        // The exchange clears the global pointer as it deletes, so nothing later can reach or
        // delete the old stream again.
        delete std::exchange(runState.workStream, nullptr);
        SongTest::TearDown();
    }

    // Puts body into the work file, builds the song on it and interprets one
    // statement; gives what was printed.
    std::string interpret(const std::string& body) {
        delete std::exchange(runState.workStream, nullptr);
        // The song goes before the track store that its parts write to.
        song.reset();
        delete std::exchange(runState.trackStore, nullptr);
        runState.workStream = new TempStream;
        for (char c : body) {
            // The cast keeps a byte such as 0x80 at 128 where char is signed.
            runState.workStream->writeNext(static_cast<unsigned char>(c));
        }
        runState.workStream->finishWrite();
        runState.workStream->rewind();
        // Called before the capture starts, so the returned text holds only what the statement
        // printed.
        start();
        testing::internal::CaptureStdout();
        result = interpretPartStatement(*song);
        return testing::internal::GetCapturedStdout();
    }

    int currentPartNumber() const { return song->currentPart->partIndex + 1; }

    // Starts at a value that no test expects: 0 means the statement ended at its ';' and 1 that
    // the work file ran out.
    std::int16_t result = -1;
};

TEST_F(InterpreterTest, EmptyStatementReportsNothing) {
    EXPECT_EQ(interpret(";"), "");
    EXPECT_EQ(result, 0);
}

TEST_F(InterpreterTest, EndOfTheWorkFileEndsTheStatementWithItsChecks) {
    EXPECT_EQ(interpret("| h"), warning8('H') + Error27);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(song->repeat.state, RepeatState::None);  // closed as at its ';'
}

TEST_F(InterpreterTest, CharactersOfNoCommandGiveWarning8) {
    // The backslash is taken as a prefix, so an unknown \q gives one warning that names only the
    // Q.
    EXPECT_EQ(interpret("9 # h \\q\x80;"),
              warning8('9') + warning8('#') + warning8('H') + warning8('Q') + warning8('\x80'));
    EXPECT_EQ(result, 0);
}

TEST_F(InterpreterTest, ReadAndIgnoredCommandsLeaveNoTrace) {
    // The h at the end proves that every argument before it was consumed: a leftover digit or
    // comma would add a warning or change the part.
    EXPECT_EQ(interpret("!5 \" Y1,2 y 3 4 @L1,2,3,4,5,6,7,8,9,10 @l 1 @R3 @~4 @! @* h;"),
              warning8('H'));
}

// Each comma moves one part on from part 1, so ",,;" ends at part 3 and "\T5 ,;" at part 6. A
// number outside 1 to 32, or none, gives Error 17 and leaves the part as it was.
TEST_F(InterpreterTest, PartSelection) {
    struct Case {
        const char* body;
        int part;
        std::string out;
    };
    const std::string commas31(31, ',');
    const Case cases[] = {
        {";", 1, ""},          {",,;", 3, ""},         {"\\T5 ,;", 6, ""},   {"\\t 32;", 32, ""},
        {"\\T0;", 1, Error17}, {"\\T33;", 1, Error17}, {"\\T;", 1, Error17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(interpret(c.body), c.out) << c.body;
        EXPECT_EQ(currentPartNumber(), c.part) << c.body;
    }
    EXPECT_EQ(interpret(commas31 + ";"), "");
    EXPECT_EQ(currentPartNumber(), 32);
    // The 32nd comma would lead to part 33, so it is refused and part 32 stays current.
    EXPECT_EQ(interpret(commas31 + ",;"), Error17);
    EXPECT_EQ(currentPartNumber(), 32);
}

TEST_F(InterpreterTest, EveryStatementStartsAtPartOne) {
    interpret(",,;");
    // Reads the same text again on the same song, which interpret() would have replaced. If the
    // part carried over, two more commas would lead to part 5.
    runState.workStream->seek(0);
    testing::internal::CaptureStdout();
    interpretPartStatement(*song);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(currentPartNumber(), 3);  // again from part 1, two commas on
}

// A double colon opens a comment that ends at the next double colon or at the line's end. Single
// colons inside do not close it, and one outside is passed over without a warning.
TEST_F(InterpreterTest, Comments) {
    struct Case {
        std::string body;
        std::string out;
    };
    const Case cases[] = {
        {":h;", warning8('H')},
        {"::h::h;", warning8('H')},
        {"::h:x:h::9;", warning8('9')},
        {"::h" + LineEnd + "h;", warning8('H')},
        {"::h;", ""},  // runs to the end of the work file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(interpret(c.body), c.out) << c.body;
    }
}

// The number of warnings for h counts the passes: two without a count, otherwise the count itself,
// except that 0 still plays the body once.
TEST_F(InterpreterTest, RepeatBars) {
    struct Case {
        const char* body;
        int warnings;
    };
    const Case cases[] = {
        {"|h|;", 2}, {"|h|1;", 1}, {"|h|3;", 3}, {"| h |3 ;", 3}, {"|h|0;", 1},
    };
    for (const Case& c : cases) {
        std::string expected;
        for (int i = 0; i < c.warnings; ++i) {
            expected += warning8('H');
        }
        EXPECT_EQ(interpret(c.body), expected) << c.body;
        EXPECT_EQ(song->repeat.state, RepeatState::None) << c.body;
    }
    // The count is consumed once, on the last pass.
    EXPECT_EQ(interpret("|h|2 9;"), warning8('H') + warning8('H') + warning8('9'));
}

// The body is not played again when its repeat is cut off, so h warns once. Mode 2 softens the
// report at a comma but not at \T, and mode 1 softens it at the ';'. Clearing the state at the
// part change keeps the statement's end from reporting the same repeat twice.
TEST_F(InterpreterTest, OpenRepeatIsForgottenAtPartChangesAndTheEnd) {
    struct Case {
        std::uint16_t compatMode;
        const char* body;
        std::string out;
    };
    const Case cases[] = {
        {0, "|h,;", warning8('H') + Error27},
        {2, "|h,;", warning8('H') + Warning9},
        {0, "|\\T2;", Error27},
        {2, "|\\T2;", Error27},
        {0, "|;", Error27},
        {1, "|;", Warning9},
    };
    for (const Case& c : cases) {
        runSettings.compatMode = c.compatMode;
        EXPECT_EQ(interpret(c.body), c.out) << c.body << " /Y" << c.compatMode;
        EXPECT_EQ(song->repeat.state, RepeatState::None);
    }
}

// Sets the parts' times by hand and calls the end of statement check directly, so any step count
// can be tried without writing notes for it.
class StepCheckTest : public InterpreterTest {
  protected:
    // Ends a statement in which part n advanced by ticks[n - 1].
    std::string endWith(const std::vector<std::int32_t>& ticks) {
        // Gives a fresh song, so parts not listed in ticks hold nothing from an earlier case.
        interpret(";");
        for (std::size_t p = 0; p < ticks.size(); ++p) {
            // A start other than 0 shows that the check uses the ticks gained in the statement,
            // and leaves room for a part that goes back, such as 1000 - 10.
            song->parts[p].lineStartTime = 1000;
            song->parts[p].time = 1000 + ticks[p];
        }
        testing::internal::CaptureStdout();
        endPartStatement(*song);
        return testing::internal::GetCapturedStdout();
    }
};

// Parts that advanced are compared with the next one that did: in {48, 0, 96} part 2 is skipped
// and parts 1 and 3 are 48 apart. With 65536 + 48 only the low 16 bits count, which leaves 48
// against 48.
TEST_F(StepCheckTest, NeighboursDifferingByMoreThanTheToleranceAreListed) {
    const std::string Warning1 = "[Warning 001] ステップがずれています:\n";
    struct Case {
        std::vector<std::int32_t> ticks;
        std::string out;
    };
    const Case cases[] = {
        {{96, 144}, Warning1 + "1:96 / 2:144\n"},
        {{96, 102}, ""},  // exactly the tolerance of 6
        {{102, 96}, ""},  // and the other way round
        {{96, 103}, Warning1 + "1:96 / 2:103\n"},
        {{96, 89}, Warning1 + "1:96 / 2:89\n"},
        {{200}, ""},
        {{48, 0, 48, -10, 48}, ""},  // parts that did not advance take no part
        {{48, 0, 96}, Warning1 + "1:48 / 3:96\n"},
        {{65536 + 48, 48}, ""},  // compared on 16 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(endWith(c.ticks), c.out);
    }
}

TEST_F(StepCheckTest, HiddenStepWarningsStillReportAnOpenRepeat) {
    runSettings.runFlags |= run_flags::hideStepWarnings;
    EXPECT_EQ(endWith({96, 144}), "");
    interpret(";");
    // Set by hand because a bar in the statement would already have been reported and cleared
    // inside interpret().
    song->repeat.state = RepeatState::Open;
    testing::internal::CaptureStdout();
    endPartStatement(*song);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Error27);
}

TEST(PartCommandTable, NoCommandIsClaimedTwice) {
    std::set<std::pair<int, int>> seen;
    for (const CommandFamily* family : partCommandFamilies()) {
        for (const CommandEntry& entry : family->commands) {
            // The key is prefix and character together, so one letter may serve under several
            // prefixes; insert() gives false in second when the pair is already there.
            EXPECT_TRUE(seen.insert({static_cast<int>(entry.prefix), entry.character}).second)
                << family->name << " claims " << entry.character << " again";
            EXPECT_NE(entry.handler, nullptr) << family->name;
            // Tables list letters as capitals only, though statements may use either case, as \t
            // does for \T.
            EXPECT_FALSE(entry.character >= 'a' && entry.character <= 'z') << family->name;
        }
    }
}

}  // namespace
