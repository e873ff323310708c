// Playing waveforms: \W once, \WR at every note, the generator's holds,
// jumps, loops and accumulators, the compatibility level 3, and the bounds
// that end every run.
#include <gtest/gtest.h>

#include <string>

#include "core/diagnostics.h"
#include "waveform/waveform_song.h"

namespace {

const char* const Alternating = "1, 8, 10, 1, -10, 1, G, 1, 0;";
const char* const TooMany = "[Error 032] 多すぎます\n";

struct RunCase {
    const char* definitions;  // W statement bodies, each with its ';'
    int definitionCount;
    const char* body;    // part statements
    const char* events;  // internal events by time
    const char* report;  // of the part statements
};

class WaveformRunTest : public testing::TestWithParam<RunCase> {
  protected:
    void TearDown() override { runState.lastErrorCode = 0; }
};

TEST_P(WaveformRunTest, SendsItsValues) {
    NotesSong s(std::string(GetParam().definitions) + GetParam().body);
    runState.lastErrorCode = 0;
    ASSERT_EQ(defineWaveforms(s, GetParam().definitionCount), "");
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(byTime(s.internalEvents()), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Once, WaveformRunTest,
    testing::Values(
        // 74 and 64 alternate every eighth note for a whole note.
        RunCase{Alternating, 1, "\\W(64, 1, xB0, 1, ?, E, 1);",
                "0 B0 01 40\n0 B0 01 4A\n24 B0 01 40\n48 B0 01 4A\n72 B0 01 40\n96 B0 01 4A\n"
                "120 B0 01 40\n144 B0 01 4A\n168 B0 01 40\n192 B0 01 4A\n",
                ""},
        // Without a length the jump back would never end: it ends the run.
        RunCase{Alternating, 1, "\\W(64, 1, xB0, 1, ?);", "0 B0 01 40\n0 B0 01 4A\n24 B0 01 40\n",
                ""},
        // The part's own time does not move; a later note starts at 0.
        RunCase{Alternating, 1, "r4 \\W(64, 1, xB0, 1, ?, E, 8);",
                "48 B0 01 40\n48 B0 01 4A\n72 B0 01 40\n", ""},
        // A length of 0 sends the start value only.
        RunCase{Alternating, 1, "\\ZZ \\W(64, 1, xB0, 1, ?, E, 0);", "0 B0 01 40\n", ""},
        RunCase{Alternating, 1, "\\W(64, 1, xB0, 1, ?, E, 4^2-1);", "0 B0 01 40\n", ""},
        // +10 for 2 sixteenths, -5 for 1, back three times: one loop counter.
        RunCase{"3, 16, 10, 2, -5, 1, L, 1, 3, 0;", 1, "\\W(0, 3, xB0, 11, ?);",
                "0 B0 0B 00\n0 B0 0B 0A\n24 B0 0B 05\n36 B0 0B 0F\n60 B0 0B 0A\n72 B0 0B 14\n"
                "96 B0 0B 0F\n108 B0 0B 19\n132 B0 0B 14\n",
                ""},
        // Set and the percentage accumulator (of the start value).
        RunCase{"1, 1/, S, 10, 2, 5, 1;", 1, "\\W(64, 1, xB0, 7, ?);",
                "0 B0 07 40\n0 B0 07 0A\n2 B0 07 0F\n", ""},
        RunCase{"1, 1/, B, 1, 0, -50, 1, 50, 1;", 1, "\\W(64, 1, xB0, 7, ?);",
                "0 B0 07 40\n0 B0 07 20\n1 B0 07 40\n", ""},
        // Holds of no length and changes of nothing send nothing.
        RunCase{"1, 1/, 5, 0, 5, 2, 0, 3, -1, 1;", 1, "\\W(0, 1, xB0, 7, ?);",
                "0 B0 07 00\n0 B0 07 0A\n5 B0 07 09\n", ""},
        // Values stay 7-bit.
        RunCase{"1, 1/, 100, 1, -250, 1;", 1, "\\W(64, 1, xB0, 7, ?);",
                "0 B0 07 40\n0 B0 07 7F\n1 B0 07 00\n", ""},
        // The value form with a waveform: the end value has no use.
        RunCase{Alternating, 1, "X(64, 64, 2, 0, 1);",
                "0 B0 0B 40\n0 B0 0B 4A\n24 B0 0B 40\n48 B0 0B 4A\n72 B0 0B 40\n96 B0 0B 4A\n", ""},
        RunCase{Alternating, 1, "\\ZZ X(64, 0, 0, 0, 1);", "0 B0 0B 40\n", ""},
        // Every marked place takes the value, up to four; the others stay 0.
        RunCase{"1, 1/, 1, 1;", 1, "\\W(5, 1, xF0, 7, ?, ?, ?, ?, ?, ?, xF7);",
                "0 F0 07 05 05 05 05 00 00 F7\n0 F0 07 06 06 06 06 00 00 F7\n", ""}));

INSTANTIATE_TEST_SUITE_P(
    Code, WaveformRunTest,
    testing::Values(
        // A jump to an element the code does not have ends the run.
        RunCase{"1, 1/, 5, 1, G, 50, 0;", 1, "\\W(64, 1, xB0, 7, ?, E, 1);",
                "0 B0 07 40\n0 B0 07 45\n", ""},
        // A jump onto the end byte ends it too, instead of adding 127.
        RunCase{"1, 1/, 5, 1, G, 3, 0;", 1, "\\W(64, 1, xB0, 7, ?, E, 1);",
                "0 B0 07 40\n0 B0 07 45\n", ""},
        // Zero durations in a cycle: the time never moves on.
        RunCase{"1, 8, 10, 0, G, 1;", 1, "\\W(64, 1, xB0, 7, ?, E, 1);", "0 B0 07 40\n", TooMany},
        // A jump onto a command carries it out.
        RunCase{"1, 1/, S, 10, 1, 5, 1, G, 1, 0;", 1, "\\W(0, 1, xB0, 7, ?, E, 3/);",
                "0 B0 07 00\n0 B0 07 0A\n1 B0 07 0F\n2 B0 07 0A\n3 B0 07 0F\n", ""},
        // Set takes a signed byte: from -20, +30 comes to 10, not past 127.
        RunCase{"1, 1/, S, -20, 1, 30, 1;", 1, "\\W(64, 1, xB0, 7, ?);",
                "0 B0 07 40\n0 B0 07 00\n1 B0 07 0A\n", ""}));

INSTANTIATE_TEST_SUITE_P(
    Refused, WaveformRunTest,
    testing::Values(
        RunCase{Alternating, 1, "\\W(64, 24, xB0, 1, ?) \\W(64, -1, xB0, 1, ?);", "",
                "[Error 020] 数値が範囲外です\n[Error 020] 数値が範囲外です\n"},
        RunCase{Alternating, 1, "\\W(64, 5, xB0, 1, ?) c;", "",
                "[Error 028] 波形が定義されていません\n"},
        RunCase{Alternating, 1, "\\W c;", "", "[Error 033] 文法が違います\n"},
        RunCase{Alternating, 1, "\\W(64, 1, xB0, 1, ?, Q, 3) c;", "",
                "[Error 033] 文法が違います\n"},
        RunCase{Alternating, 1, "\\W(64, 1, xB0, 1, ?, E 1) c;", "",
                "[Error 033] 文法が違います\n"},
        // Without its ')' the list is not known to be whole.
        RunCase{Alternating, 1, "\\W(64, 1, xB0, 1, ? c;", "", "[Error 033] 文法が違います\n"},
        RunCase{Alternating, 1, "\\W(64, 1, xB0, 1, ?, E, 1 c;", "",
                "[Error 033] 文法が違います\n"},
        // Not one whole MIDI message: the store would be read out of step.
        RunCase{Alternating, 1, "\\W(64, 1, 1, 2, ?) c;", "",
                "[Error 051] MIDIメッセージと見なせません\n"},
        RunCase{Alternating, 1, "\\W(64, 1, xB0, ?) c;", "",
                "[Error 051] MIDIメッセージと見なせません\n"},
        RunCase{Alternating, 1, "\\W(64, 1, ?, 1, 2) c;", "",
                "[Error 051] MIDIメッセージと見なせません\n"},
        RunCase{Alternating, 1, "\\W(64, 1, xB0, 200, ?) c;", "",
                "[Error 051] MIDIメッセージと見なせません\n"},
        RunCase{Alternating, 1, "\\W(64, 1) c;", "", "[Error 051] MIDIメッセージと見なせません\n"},
        // The value form refuses a definition that is not there.
        RunCase{Alternating, 1, "X(0, 127, 1, 0, 2) c;", "",
                "[Error 028] 波形が定義されていません\n"}));

TEST(WaveformRunTest, FiftyFirstTemplateItemIsTooLong) {
    std::string items;
    for (int i = 0; i < 51; ++i) {
        items += ", 1";
    }
    NotesSong s(std::string(Alternating) + "\\W(64, 1, xF0" + items + ") c;");
    runState.lastErrorCode = 0;
    defineWaveforms(s);
    EXPECT_EQ(s.run(), "[Error 045] メッセージが長すぎます\n");
    EXPECT_EQ(s.internalEvents(), "");
    // The list is passed over: its ',' do not move on to other parts.
    EXPECT_EQ(s.rhythm(1), "0 | 48");
    runState.lastErrorCode = 0;
}

TEST(WaveformRunTest, DefinitionWithErrorsIsNotPlayed) {
    NotesSong s("1, 8, 10, 1, X, 1; \\W(64, 1, xB0, 1, ?, E, 1) X(0, 1, 1, 0, 1);");
    runState.lastErrorCode = 0;
    defineWaveforms(s);
    EXPECT_EQ(s.song().waveforms->definitions[1].unit, -1);
    EXPECT_EQ(s.run(),
              "[Error 028] 波形が定義されていません\n[Error 028] 波形が定義されていません\n");
    EXPECT_EQ(s.internalEvents(), "");
    runState.lastErrorCode = 0;
}

TEST(WaveformBoundTest, RunWithoutALengthEndsAfterOneHundredThousandMessages) {
    // Loops inside loops share their counter and never finish.
    NotesSong s("1, 1/, 1, 1, -1, 1, L, 1, 2, 0, L, 1, 3, 0; \\W(0, 1, xB0, 7, ?);");
    runState.lastErrorCode = 0;
    defineWaveforms(s);
    EXPECT_EQ(s.run(), TooMany);
    std::string events = s.closedInternalEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 100000);
    runState.lastErrorCode = 0;
}

TEST(WaveformBoundTest, RunWithALengthIsNeverCutShortByACount) {
    // 128,000 ticks of one message each (and two at the start): more than
    // the lengthless bound.
    NotesSong s(
        "1, 1/, 1, 1, -1, 1, L, 1, 2, 0, L, 1, 3, 0;"
        " \\W(0, 1, xB0, 7, ?, E, 32000/^32000/^32000/^32000/);");
    runState.lastErrorCode = 0;
    defineWaveforms(s);
    EXPECT_EQ(s.run(), "");
    const std::string events = s.closedInternalEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 128002);
    EXPECT_NE(events.find(" 128000 B0 07 "), std::string::npos);
}

TEST(WaveformBoundTest, UnitOfZeroEndsWithoutTimeMovingOn) {
    NotesSong s("1, 0/, 10, 1, -10, 1, G, 1, 0; \\W(64, 1, xB0, 7, ?, E, 1);");
    runState.lastErrorCode = 0;
    defineWaveforms(s);
    EXPECT_EQ(s.run(), TooMany);
    const std::string events = s.closedInternalEvents();
    EXPECT_EQ(events.find(" 1 B0 07 "), std::string::npos);
    runState.lastErrorCode = 0;
}

// A tie continues the waveform from the note's start, passing silently over
// what the note has already played. A note played before its waveform was
// registered can be two hundred million ticks long: the silent pass then
// steps through the code tick by tick (seconds; a note of 2^31 ticks took 20)
// unless it has a bound of its own, like every other endless run.
TEST(WaveformBoundTest, ATieAfterAVeryLongNoteEndsItsSilentPass) {
    struct Case {
        std::int32_t noteLength;
        const char* report;
        bool continues;  // the tie's part is played
    };
    const Case cases[] = {
        {2'000'000, "", true},
        {200'000'000, TooMany, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noteLength);
        NotesSong s("1, 1/, 10, 1, -10, 1, G, 1, 0; c \\WR(64, 1, xB0, 11, ?) ^2/;");
        defineWaveforms(s);
        s.part(1).defaultLength = c.noteLength;
        EXPECT_EQ(s.run(), c.report);
        const std::string tie = std::to_string(c.noteLength);
        const std::string events = eventsOf(byTime(s.internalEvents()), 0xB0);
        // Ten ticks of 10, 0, 10, ... from the note's start: at the tie, an
        // even tick, the pattern stands at 10, then goes back to 0.
        const std::string after = std::to_string(c.noteLength + 1);
        EXPECT_EQ(events, c.continues ? tie + " B0 0B 4A\n" + after + " B0 0B 40\n" : "");
        runState.lastErrorCode = 0;
    }
}

TEST(RegisteredWaveformTest, EveryNoteStartsItAgain) {
    NotesSong s(std::string(Alternating) + "\\WR(64, 1, xB0, 11, ?) c4 c4 c8 \\WR# c4;");
    defineWaveforms(s);
    EXPECT_EQ(s.run(), "");
    // Each run ends one unit before its note; for c8 that leaves no time:
    // its start value only.
    EXPECT_EQ(byTime(s.internalEvents()),
              "0 B0 0B 40\n0 B0 0B 4A\n24 B0 0B 40\n48 B0 0B 40\n48 B0 0B 4A\n72 B0 0B 40\n"
              "96 B0 0B 40\n");
    EXPECT_FALSE(s.part(1).registeredWaveformActive);
    EXPECT_EQ(s.song().waveforms->instances[0].owner, WaveformSlotFree);
}

TEST(RegisteredWaveformTest, AChordRunsThemOnce) {
    NotesSong s(std::string(Alternating) + "\\WR(64, 1, xB0, 11, ?) \\(ceg)4;");
    defineWaveforms(s);
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(eventsOf(byTime(s.internalEvents()), 0xB0), "0 B0 0B 40\n0 B0 0B 4A\n24 B0 0B 40\n");
    EXPECT_TRUE(s.part(1).registeredWaveformActive);
}

TEST(RegisteredWaveformTest, EachPartRunsItsOwn) {
    NotesSong s(std::string(Alternating) + "\\WR(64, 1, xB0, 11, ?) \\WR(1, 1, xB0, 1, ?), r8 c8;");
    defineWaveforms(s);
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.internalEvents(), "");
    EXPECT_EQ(s.song().waveforms->instances[1].owner, 0);
    EXPECT_FALSE(s.part(2).registeredWaveformActive);
}

TEST(RegisteredWaveformTest, ListWithoutItsClosingParenRegistersNothing) {
    NotesSong s(std::string(Alternating) + "\\WR(64, 1, xB0, 11, ? c;");
    defineWaveforms(s);
    EXPECT_EQ(s.run(), "[Error 033] 文法が違います\n");
    EXPECT_FALSE(s.part(1).registeredWaveformActive);
    EXPECT_EQ(s.song().waveforms->instances[0].owner, WaveformSlotFree);
}

TEST(RegisteredWaveformTest, FullTableIsTooMany) {
    NotesSong s(std::string(Alternating) + "\\WR(64, 1, xB0, 11, ?);");
    defineWaveforms(s);
    for (WaveformInstance& slot : s.song().waveforms->instances) {
        slot.owner = 5;
    }
    EXPECT_EQ(s.run(), TooMany);
    EXPECT_FALSE(s.part(1).registeredWaveformActive);
}

TEST(RegisteredWaveformTest, ATieContinuesFromTheNotesStart) {
    NotesSong s(std::string(Alternating) + "\\WR(64, 1, xB0, 11, ?) c2^2 c2 c8^8;");
    defineWaveforms(s);
    EXPECT_EQ(s.run(), "");
    // The second half of c2^2 goes on with the pattern (74 at 96) instead of
    // starting it again, and ends one unit before the whole note; the next
    // note starts afresh. c8 leaves no time for more than its start value;
    // its tie goes on from where the pattern stands at the tie.
    EXPECT_EQ(eventsOf(byTime(s.internalEvents()), 0xB0),
              "0 B0 0B 40\n0 B0 0B 4A\n24 B0 0B 40\n48 B0 0B 4A\n72 B0 0B 40\n"
              "96 B0 0B 4A\n120 B0 0B 40\n144 B0 0B 4A\n168 B0 0B 40\n"
              "192 B0 0B 40\n192 B0 0B 4A\n216 B0 0B 40\n240 B0 0B 4A\n264 B0 0B 40\n"
              "288 B0 0B 40\n312 B0 0B 40\n");
}

void levelThree() {
    runSettings.compatMode = 3;
}

TEST(CompatWaveformTest, SsgVoiceStartsFromTheVelocityAndCountsTempoUnits) {
    // Preset 1 on the fourth part: start V10 (velocity 80 / 8), each value
    // sent x 8, a unit of 48 x 120 / 4000 = 1.44 ticks (2 units: 2 ticks).
    // The SSG set-up has moved every part on by 24 ticks.
    NotesSong s(",,,V10 @1 c4;", levelThree);
    EXPECT_EQ(s.run(), "");
    const std::string volume = byTime(s.internalEvents());
    const std::string head =
        "24 B3 0B 50\n26 B3 0B 60\n28 B3 0B 58\n30 B3 0B 50\n32 B3 0B 58\n34 B3 0B 50\n"
        "36 B3 0B 48\n";
    EXPECT_EQ(volume.substr(0, head.size()), head);
    EXPECT_NE(volume.find("70 B3 0B "), std::string::npos);
    EXPECT_EQ(volume.find("72 B3 0B "), std::string::npos);  // one unit before the end
}

TEST(CompatWaveformTest, UnitIsWorkedOutInFloatingPoint) {
    // 480 x 69 x 0.00025 is a hair below 8.28: 25 units are 206 ticks.
    NotesSong s("1, 1, 1, 25, 1, 1; T69 \\W(0, 1, xB0, 11, ?, E, 1);", [] {
        runSettings.compatMode = 3;
        runSettings.resolution = 480;
    });
    runState.lastErrorCode = 0;
    defineWaveforms(s);
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(eventsOf(byTime(s.internalEvents()), 0xB0),
              "240 B0 0B 60\n240 B0 0B 68\n446 B0 0B 70\n");
}

}  // namespace
