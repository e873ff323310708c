// Continuous changes: the value form of X( and of the keyword commands, the
// curves and step periods of the generator, and the faults it must survive.
#include "waveform/continuous_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "control/control_song.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "part/event_sink.h"
#include "support/text_files.h"

namespace {

const char* const Range = "[Error 020] 数値が範囲外です\n";
const char* const Syntax = "[Error 033] 文法が違います\n";
const char* const Missing = "[Error 007] 数値が指定されていません\n";
const char* const NoWaveform = "[Error 028] 波形が定義されていません\n";

// The first n lines and the last m lines of a dump, "..." between them.
std::string headAndTail(const std::string& dump, std::size_t n, std::size_t m) {
    const std::vector<std::string> lines = linesOf(dump);
    if (lines.size() <= n + m) {
        return dump;
    }
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += lines[i] + "\n";
    }
    out += "...\n";
    for (std::size_t i = lines.size() - m; i < lines.size(); ++i) {
        out += lines[i] + "\n";
    }
    return out;
}

struct ChangeCase {
    const char* body;
    const char* partEvents;      // of part 1's own stream
    const char* internalEvents;  // "i<track> <tag> tick bytes"
    const char* report;
};

class VolumeChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(VolumeChangeTest, WritesItsMessages) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.partEvents(1), GetParam().partEvents);
    EXPECT_EQ(s.internalEvents(), GetParam().internalEvents);
}

const char* const NoteD = "0 90 3E 64\n42 90 3E 00\n";

INSTANTIATE_TEST_SUITE_P(
    SingleValues, VolumeChangeTest,
    testing::Values(ChangeCase{"X(64);", "0 B0 0B 40\n", "", ""},
                    ChangeCase{"r4 X(x40);", "48 B0 0B 40\n", "", ""},
                    // Start and end alike: nothing to move.
                    ChangeCase{"X(10,10,4);", "0 B0 0B 0A\n", "", ""},
                    // A zero length set with \ZZ: the end value at once.
                    ChangeCase{"\\ZZ X(10,20,0);", "0 B0 0B 14\n", "", ""},
                    // A tie that comes out negative counts as no length.
                    ChangeCase{"X(0,127,4^2-1);", "0 B0 0B 7F\n", "", ""},
                    // Out of range: reported, and still no byte above 127.
                    ChangeCase{"X(200) X(-5);", "0 B0 0B 7F\n0 B0 0B 00\n", "",
                               "[Error 020] 数値が範囲外です\n[Error 020] 数値が範囲外です\n"}));

INSTANTIATE_TEST_SUITE_P(
    Runs, VolumeChangeTest,
    testing::Values(
        // A length written as 0 is the zero length, two whole notes: the
        // step period is 384 / (10 / 2) = 76 ticks.
        ChangeCase{"X(10,20,0);", "",
                   "i0 1 0 B0 0B 0A\ni0 1 76 B0 0B 0B\ni0 1 152 B0 0B 0D\ni0 1 228 B0 0B 0F\n"
                   "i0 1 304 B0 0B 11\ni0 1 380 B0 0B 13\ni0 1 384 B0 0B 14\n",
                   ""},
        // A change smaller than the control step is one step over the length.
        ChangeCase{"X(0,1,1);", "", "i0 1 0 B0 0B 00\ni0 1 192 B0 0B 01\n", ""},
        // The run is written ahead; the part's own time does not move.
        ChangeCase{"X(0,1,1) d;", NoteD, "i0 1 0 B0 0B 00\ni0 1 192 B0 0B 01\n", ""}));

INSTANTIATE_TEST_SUITE_P(Faults, VolumeChangeTest,
                         testing::Values(ChangeCase{"X(0,127,1,30000) d;", NoteD, "", Range},
                                         ChangeCase{"X(0,127,1,-30000) d;", NoteD, "", Range},
                                         ChangeCase{"X(0,127,1,0,20) d;", NoteD, "", Range},
                                         ChangeCase{"X(0,127,1,0,-1) d;", NoteD, "", Range},
                                         ChangeCase{"X(0,127,1,,) d;", NoteD, "", Range},
                                         ChangeCase{"X(0,127,1 c) d;", NoteD, "", Syntax},
                                         ChangeCase{"X(5 c) d;", NoteD, "", Syntax},
                                         ChangeCase{"X() d;", NoteD, "", Missing},
                                         ChangeCase{"X(0,,1) d;", NoteD, "", Missing},
                                         ChangeCase{"X(0,127,1,0,5) d;", NoteD, "", NoWaveform}));

TEST(CurveTest, WholeNoteRampStepsEveryThreeTicks) {
    NotesSong s("X(0,127,1);");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(1), "");
    EXPECT_EQ(s.part(1).time, 0);
    const std::string events = s.closedInternalEvents();
    // 192 / (127 / 2) = 3 ticks; each value is 127 * t / 192 truncated.
    EXPECT_EQ(headAndTail(events, 5, 2),
              "i0 1 0 B0 0B 00\ni0 1 3 B0 0B 01\ni0 1 6 B0 0B 03\ni0 1 9 B0 0B 05\n"
              "i0 1 12 B0 0B 07\n...\ni0 1 189 B0 0B 7D\ni0 1 192 B0 0B 7F\n");
    EXPECT_EQ(linesOf(events).size(), 65u);
}

// One song at a time: the songs share the run's work stream and store.
std::string rampEvents(const char* body) {
    NotesSong s(body);
    EXPECT_EQ(s.run(), "") << body;
    return s.closedInternalEvents();
}

TEST(CurveTest, PositiveCurveStartsSlowlyNegativeFast) {
    // Squared: the first whole step only at tick 18 (127 * (18/192)^2).
    EXPECT_EQ(headAndTail(rampEvents("X(0,127,1,1);"), 3, 1),
              "i0 1 0 B0 0B 00\ni0 1 18 B0 0B 01\ni0 1 25 B0 0B 02\n...\ni0 1 192 B0 0B 7F\n");
    // Mirrored: 127 - 127 * ((192 - t)/192)^2; it arrives before the end and
    // the end value is written again at the end of the length.
    EXPECT_EQ(headAndTail(rampEvents("X(0,127,1,-1);"), 3, 2),
              "i0 1 0 B0 0B 00\ni0 1 3 B0 0B 04\ni0 1 6 B0 0B 08\n...\ni0 1 175 B0 0B 7F\n"
              "i0 1 192 B0 0B 7F\n");
}

TEST(CurveTest, ControlStepSetsTheSpacing) {
    struct StepCase {
        std::int16_t controlStep;
        const char* head;
        std::size_t count;
    };
    const StepCase cases[] = {
        // 0 counts as 1: 192 / 127 = 1 tick, every value once.
        {0, "i0 1 0 B0 0B 00\ni0 1 2 B0 0B 01\ni0 1 4 B0 0B 02\n", 128},
        {1, "i0 1 0 B0 0B 00\ni0 1 2 B0 0B 01\ni0 1 4 B0 0B 02\n", 128},
        // 192 / (127 / 4) = 6 ticks.
        {4, "i0 1 0 B0 0B 00\ni0 1 6 B0 0B 03\ni0 1 12 B0 0B 07\n", 33},
    };
    for (const StepCase& c : cases) {
        NotesSong s("X(0,127,1);");
        s.song().timing.controlStep = c.controlStep;
        EXPECT_EQ(s.run(), "") << c.controlStep;
        const std::string events = s.closedInternalEvents();
        EXPECT_EQ(headAndTail(events, 3, 1), std::string(c.head) + "...\ni0 1 192 B0 0B 7F\n")
            << c.controlStep;
        EXPECT_EQ(linesOf(events).size(), c.count) << c.controlStep;
    }
}

// The generator finds the tick at which a curve moves by bisection; a walk
// tick by tick, as plain as it can be written, must give the same messages
// for curves of every kind: rising and falling, steep and flat, mirrored.
std::string walkedRamp(int start, int end, int length, int curve) {
    const int delta = end - start;
    const int steps = std::max(1, std::abs(delta) / 2);  // the default control step
    const int period = std::max(1, length / steps);
    const auto value = [&](int t) {
        const int e = std::abs(curve) + 1;
        if (curve < 0) {
            const double p = std::pow(static_cast<double>(length - t) / length, e);
            return start + delta - static_cast<int>(delta * p);
        }
        return start + static_cast<int>(delta * std::pow(static_cast<double>(t) / length, e));
    };
    std::ostringstream out;
    int t = 0;
    int d = start;
    for (;;) {
        out << "i0 1 " << t << " B0 0B " << std::uppercase << std::hex << std::setw(2)
            << std::setfill('0') << d << std::dec << "\n";
        if (t >= length) {
            return out.str();
        }
        const int previous = d;
        t += period;
        while (t < length && (d = value(t)) == previous) {
            ++t;
        }
        if (t >= length) {
            d = end;
            t = length;
        }
    }
}

TEST(CurveTest, TheMovesAreThoseOfAWalkTickByTick) {
    std::mt19937 random(26);
    const int curves[] = {0, 1, 2, 3, 7, 40, 29999, -1, -2, -5, -40, -29999};
    for (int i = 0; i < 300; ++i) {
        const int start = static_cast<int>(random() % 128);
        int end = static_cast<int>(random() % 128);
        end = end == start ? (start + 1) % 128 : end;
        const int length = 1 + static_cast<int>(random() % 3000);
        const int curve = curves[random() % std::size(curves)];
        const std::string body = "X(" + std::to_string(start) + "," + std::to_string(end) + "," +
                                 std::to_string(length) + "/," + std::to_string(curve) + ");";
        SCOPED_TRACE(body);
        NotesSong s(body);
        EXPECT_EQ(s.run(), "");
        EXPECT_EQ(s.closedInternalEvents(), walkedRamp(start, end, length, curve));
    }
}

// The keyword commands call the value form with their own templates.
std::string parseAt(NotesSong& s, const std::vector<std::int16_t>& words, ChangeKind kind,
                    bool ofNoPart = false) {
    SongContext& song = s.song();
    const EventSink sink =
        ofNoPart ? conductorSink(song, *song.currentPart) : partSink(song, *song.currentPart);
    testing::internal::CaptureStdout();
    parseContinuousChange(sink, *runState.workStream, words.data(), static_cast<int>(words.size()),
                          kind);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

const std::vector<std::int16_t> BendTemplate = {0xE0, -1, 0};
const std::vector<std::int16_t> TempoTemplate = {0xFF, 0x51, 0x03, -1, 0, 0};

TEST(PitchBendChangeTest, StepsEveryBendPeriod) {
    {
        NotesSong thirtySeconds("(0,8191,4)");
        EXPECT_EQ(parseAt(thirtySeconds, BendTemplate, ChangeKind::PitchBend), "");
        EXPECT_EQ(thirtySeconds.internalEvents(),
                  "i0 1 0 E0 00 40\ni0 1 6 E0 7F 47\ni0 1 12 E0 7F 4F\ni0 1 18 E0 7F 57\n"
                  "i0 1 24 E0 7F 5F\ni0 1 30 E0 7F 67\ni0 1 36 E0 7F 6F\ni0 1 42 E0 7F 77\n"
                  "i0 1 48 E0 7F 7F\n");
    }
    NotesSong sixteenths("(0,8191,4)");
    sixteenths.song().timing.bendPeriod = 12;  // /TP16
    EXPECT_EQ(parseAt(sixteenths, BendTemplate, ChangeKind::PitchBend), "");
    EXPECT_EQ(sixteenths.internalEvents(),
              "i0 1 0 E0 00 40\ni0 1 12 E0 7F 4F\ni0 1 24 E0 7F 5F\ni0 1 36 E0 7F 6F\n"
              "i0 1 48 E0 7F 7F\n");
}

TEST(PitchBendChangeTest, SingleValueGoesToThePartStream) {
    {
        NotesSong centre("(0)");
        EXPECT_EQ(parseAt(centre, BendTemplate, ChangeKind::PitchBend), "");
        EXPECT_EQ(centre.partEvents(1), "0 E0 00 40\n");
    }
    // Out of range: reported; the two bytes stay 7-bit.
    NotesSong wide("(9000)");
    EXPECT_EQ(parseAt(wide, BendTemplate, ChangeKind::PitchBend), Range);
    EXPECT_EQ(wide.partEvents(1), "0 E0 28 06\n");
}

std::string tempoAt(NotesSong& s) {
    // The conductor track, as the keyword command gives it.
    return parseAt(s, TempoTemplate, ChangeKind::Tempo, true);
}

TEST(TempoChangeTest, StepsAQuarterApartWithTheLastAtTheEnd) {
    NotesSong s("(120,60,1)");
    EXPECT_EQ(tempoAt(s), "");
    EXPECT_EQ(s.internalEvents(),
              "i0 0 0 FF 51 03 07 A1 20\ni0 0 48 FF 51 03 08 B8 24\ni0 0 96 FF 51 03 0A 2C 2A\n"
              "i0 0 144 FF 51 03 0C 35 00\ni0 0 192 FF 51 03 0F 42 40\n");
}

TEST(TempoChangeTest, StepsAtOrBelowZeroAreLeftOutAndSlowOnesHeld) {
    // 3 and 2 beats a minute do not fit 24 bits: the slowest tempo stands in.
    // The steps 0, -1 and -3 are each reported and not written.
    NotesSong s("(3,-3,1)");
    EXPECT_EQ(tempoAt(s), std::string(Range) + Range + Range);
    EXPECT_EQ(s.internalEvents(), "i0 0 0 FF 51 03 FF FF FF\ni0 0 48 FF 51 03 FF FF FF\n");
}

// A change of three steps over two hundred million ticks (a default length
// that "l." made long): each step at the first tick where it is reached,
// found without visiting every tick in between, which took a second of CPU
// for every ten million ticks.
TEST(TempoChangeTest, AFlatChangeOverALongLengthStopsAtItsSteps) {
    NotesSong s("(120,117,)");
    s.part(1).defaultLength = 200'000'000;
    EXPECT_EQ(tempoAt(s), "");
    EXPECT_EQ(s.internalEvents(),
              "i0 0 0 FF 51 03 07 A1 20\ni0 0 66666667 FF 51 03 07 B1 89\n"
              "i0 0 133333334 FF 51 03 07 C2 3A\ni0 0 200000000 FF 51 03 07 D3 34\n");
}

TEST(TempoChangeTest, SingleTempoAtThePartsTime) {
    NotesSong s("(120) (0)");
    s.part(1).advance(48);
    EXPECT_EQ(tempoAt(s), "");
    EXPECT_EQ(tempoAt(s), Range);
    EXPECT_EQ(s.internalEvents(), "i0 0 48 FF 51 03 07 A1 20\n");
}

TEST(ChangeTemplateTest, MarkedPlacesTakeTheValue) {
    // Every marked place gets the value; the master volume's place sits
    // inside its system exclusive message.
    NotesSong s("(100)");
    EXPECT_EQ(parseAt(s, {0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x00, -1, 0xF7}, ChangeKind::Value),
              "");
    EXPECT_EQ(s.partEvents(1), "0 F0 07 7F 7F 04 01 00 64 F7\n");
}

}  // namespace
