// The S statement: SSG voices 10 to 19 as a rhythm note or as a volume
// envelope in the code of their waveform definition.
#include "song/ssg_voice_statement.h"

#include <gtest/gtest.h>

#include <string>

#include "control/control_song.h"
#include "core/diagnostics.h"
#include "core/run_state.h"
#include "output/store_test_support.h"
#include "song/song_statement_support.h"

namespace {

// The code of a definition up to and including its end byte 127, in hex.
std::string code(const WaveformDefinition& d) {
    std::size_t end = 0;
    while (end < d.code.size() && d.code[end] != 127) {
        ++end;
    }
    return hexBytes(d.code.data(), end < d.code.size() ? end + 1 : end);
}

struct VoiceCase {
    const char* body;  // after "S:"
    int voice;
    std::string code;  // "" when the definition stays undefined
    std::int16_t unit;
    std::string reports;
};

void PrintTo(const VoiceCase& c, std::ostream* os) {
    *os << c.body;
}

// Error codes left from one case must not mark the next one's unit.
class SsgVoiceStatementTest : public ::testing::Test {
  protected:
    void SetUp() override { runState.lastErrorCode = 0; }
    void TearDown() override { runState.lastErrorCode = 0; }
};

class SsgVoiceTest : public SsgVoiceStatementTest,
                     public ::testing::WithParamInterface<VoiceCase> {};

const std::string OutOfRange = "[Error 020] 数値が範囲外です\n";
const std::string NoNumber = "[Error 007] 数値が指定されていません\n";

TEST_P(SsgVoiceTest, WritesTheEnvelopeCode) {
    const VoiceCase& c = GetParam();
    NotesSong song(c.body);
    runSettings.sourceName = "song.mml";
    testing::internal::CaptureStdout();
    handleSsgVoice(song.song(), *runState.workStream);
    const std::string out = testing::internal::GetCapturedStdout();
    std::string reports;
    for (std::size_t at = out.find("[E"); at != std::string::npos; at = out.find("[E", at + 1)) {
        reports += out.substr(at, out.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(reports, c.reports);
    const WaveformDefinition& d =
        song.song().waveforms->definitions[static_cast<std::size_t>(c.voice)];
    if (c.code.empty()) {
        EXPECT_EQ(d.header, WaveformNotDefined);
    } else {
        EXPECT_EQ(d.header, 0);
        EXPECT_EQ(code(d), c.code);
        EXPECT_EQ(d.unit, c.unit);
        EXPECT_EQ(song.song().ssgVoiceTable[static_cast<std::size_t>(c.voice)], 1);
    }
    // The statement was read to its end.
    EXPECT_EQ(runState.workStream->readNext(), 'P');
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SsgVoiceTest,
    ::testing::Values(VoiceCase{"12,0,1,2,3,4,5,10,-3,150,16,9,9;P", 12, "05 0A FD 64 32 7F", 1,
                                ""},
                      VoiceCase{"19,2,0,0,0,0,-15,1;P", 19, "F1 01 7F", 1, ""},
                      VoiceCase{"11,0,0,0,0,0;P", 11, "7F", 1, ""},
                      // A level without its duration holds for no time.
                      VoiceCase{"11,0,0,0,0,0,5;P", 11, "05 00 7F", 1, ""},
                      VoiceCase{"11,0,0,0,0,0,3,2,17,1,2,3,4,5,6;P", 11, "03 02 7F", 1, ""},
                      // A level that is not stored drops its duration too.
                      VoiceCase{"11,0,0,0,0,0,20,5,3,2;P", 11, "03 02 7F", 1, ""},
                      VoiceCase{"11,0,0,0,0,0,-16,5,3,2;P", 11, "03 02 7F", -1, OutOfRange},
                      VoiceCase{"11,0,0,0,0,0,3,-5,4,1;P", 11, "03 00 04 01 7F", -1, OutOfRange},
                      VoiceCase{"11,0,0,0,0,0,x;P", 11, "7F", -1, NoNumber},
                      VoiceCase{"11,0,0,0,0,0,3,;P", 11, "03 00 7F", -1, NoNumber},
                      VoiceCase{"9,0,0,0,0,0,3,1;P", 9, "", 0, OutOfRange},
                      VoiceCase{"20,0,0,0,0,0,3,1;P", 20, "", 0, OutOfRange},
                      VoiceCase{",0;P", 10, "", 0, OutOfRange}));

TEST_F(SsgVoiceStatementTest, KindOneMakesTheVoiceARhythmNote) {
    NotesSong song("10,1,5,5,5,5,5,5;P");
    handleSsgVoice(song.song(), *runState.workStream);
    EXPECT_EQ(song.song().ssgVoiceTable[10], -42);
    EXPECT_EQ(song.song().waveforms->definitions[10].header, WaveformNotDefined);
    EXPECT_EQ(runState.workStream->readNext(), 'P');
}

TEST_F(SsgVoiceStatementTest, DurationsStopBeforeTheCodeIsFull) {
    // Each duration takes 328 bytes: the second cannot fit.
    NotesSong song("10,0,0,0,0,0,5,32767,5,32767;P");
    runSettings.sourceName = "song.mml";
    testing::internal::CaptureStdout();
    handleSsgVoice(song.song(), *runState.workStream);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Error 032] 多すぎます\n"), std::string::npos);
    const WaveformDefinition& d = song.song().waveforms->definitions[10];
    const std::string written = code(d);
    // 127 closes the code within its first 451 bytes.
    ASSERT_EQ(written.size() % 3, 2u);
    EXPECT_LE(written.size() / 3 + 1, 451u);
    EXPECT_EQ(written.substr(written.size() - 2), "7F");
    EXPECT_EQ(d.unit, -1);
    EXPECT_EQ(runState.workStream->readNext(), 'P');
}

TEST_F(SsgVoiceStatementTest, AnEarlierErrorMarksTheUnitApart) {
    NotesSong song("11,0,0,0,0,0,x;P");
    runState.lastErrorCode = 20;
    testing::internal::CaptureStdout();
    handleSsgVoice(song.song(), *runState.workStream);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(song.song().waveforms->definitions[11].unit, -2);
}

TEST_F(SongStatementTest, AnSsgPartPlaysTheRhythmNoteOfARedefinedVoice) {
    runSettings.compatMode = 1;
    compile("S:10,1;P:,,,@10 c;P:,,,@11 c;");
    // Voice 10 now plays rhythm note 42 on the rhythm channel; voice 11 is
    // still the SSG program on the part's own channel.
    EXPECT_EQ(eventsOf(track(4), 0x90), "0 99 2A 64\n42 99 2A 00\n48 93 3C 64\n90 93 3C 00\n");
    EXPECT_EQ(reports(), "");
}

TEST_F(SongStatementTest, AnSsgPartPlaysTheEnvelopeOfARedefinedVoice) {
    // Level 3: the envelope starts at the velocity / 8 (12), its values are
    // sent times 8 and a unit lasts 48 x 120 / 4000 ticks; the SSG set-up
    // takes the first 24 ticks.
    runSettings.compatMode = 3;
    compile("S:12,0,0,0,0,0,5,20,-3,20,16;P:,,,@12 c2;");
    const std::string volume = eventsOf(track(4), 0xB0);
    EXPECT_NE(volume.find("24 B3 0B 60\n24 B3 0B 7F\n52 B3 0B 70\n"), std::string::npos) << volume;
    EXPECT_EQ(reports(), "");
}

}  // namespace
