// Waveform definitions: the code the W statement and the presets write, its
// bound and closing byte, the errors that mark a definition unplayable, and
// how elements are found in it.
#include <gtest/gtest.h>

#include <string>

#include "core/diagnostics.h"
#include "core/run_state.h"
#include "waveform/waveform_code.h"
#include "waveform/waveform_code_writer.h"
#include "waveform/waveform_song.h"

namespace {

const char* const Range = "[Error 020] 数値が範囲外です\n";
const char* const TooMany = "[Error 032] 多すぎます\n";

struct DefinitionCase {
    const char* body;  // of one W statement, with its ';'
    int number;
    const char* code;
    std::int16_t unit;
    const char* report;
};

class DefinitionTest : public testing::TestWithParam<DefinitionCase> {
  protected:
    void TearDown() override { runState.lastErrorCode = 0; }
};

TEST_P(DefinitionTest, WritesTheCode) {
    NotesSong s(GetParam().body);
    runState.lastErrorCode = 0;
    EXPECT_EQ(defineWaveforms(s), GetParam().report);
    const WaveformDefinition& d =
        s.song().waveforms->definitions[static_cast<std::size_t>(GetParam().number)];
    EXPECT_EQ(d.header, 0);
    EXPECT_EQ(codeOf(d), GetParam().code);
    EXPECT_EQ(d.unit, GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, DefinitionTest,
    testing::Values(
        // +10 held 2 sixteenths, -5 held 1, back to element 1 three times.
        DefinitionCase{"3, 16, 10, 2, -5, 1, L, 1, 3, 0;", 3, "10 2 251 1 102 1 3 0 127", 12, ""},
        DefinitionCase{"1, 8, 10, 1, -10, 1, G, 1, 0;", 1, "10 1 246 1 101 1 0 127", 24, ""},
        // Prefixes of 100 and -100; durations in hundreds.
        DefinitionCase{"0 4, 250, 250, -130, 100, 100, 0;", 0,
                       "100 100 50 100 100 50 156 226 100 0 100 0 0 127", 48, ""},
        DefinitionCase{"2, 4, s, 15, 0, b, 1, 1;", 2, "110 15 0 120 1 1 127", 48, ""},
        DefinitionCase{"2, 4, S, -20, 1;", 2, "110 236 1 127", 48, ""},
        // The unit is a length of part 1, ties allowed; without a number the
        // default length.
        DefinitionCase{"4, 4^8;", 4, "127", 72, ""}, DefinitionCase{"5,;", 5, "127", 48, ""},
        // An item without its duration holds for no time.
        DefinitionCase{"6, 8, 10;", 6, "10 0 127", 24, ""},
        DefinitionCase{"7, 8, G, 1;", 7, "101 1 0 127", 24, ""}));

INSTANTIATE_TEST_SUITE_P(
    Faults, DefinitionTest,
    testing::Values(
        // Written all the same, but the definition cannot be played.
        DefinitionCase{"1, 8, G, 0, 1;", 1, "101 0 1 127", -1, Range},
        DefinitionCase{"1, 8, B, 2, 1;", 1, "120 2 1 127", -1, Range},
        // A set value is one signed byte.
        DefinitionCase{"1, 8, S, 128, 1;", 1, "110 128 1 127", -1, Range},
        DefinitionCase{"1, 8, L, 1, 0, 1;", 1, "102 1 0 1 127", -1, Range},
        DefinitionCase{"1, 8, 10, -3;", 1, "10 0 127", -1, Range},
        DefinitionCase{"1, 8, L, 1 3, 1;", 1, "127", -1, "[Error 033] 文法が違います\n"},
        // A letter that is no command: neither it nor its duration is written.
        DefinitionCase{"1, 8, 10, 1, X, 5, 20, 1;", 1, "10 1 20 1 127", -1,
                       "[Error 021] 未定義の文字'X'があります\n"},
        DefinitionCase{"1, 8, S 5, 1;", 1, "127", -1, "[Error 007] 数値が指定されていません\n"},
        DefinitionCase{"1, 8, 10, ;", 1, "10 0 127", -1,
                       "[Error 007] 数値が指定されていません\n"}));

TEST(DefinitionBoundTest, CodeEndsAtItsFourHundredFiftyFirstByte) {
    NotesSong s("0, 16, 32000, 32000, 5, 1;");
    runState.lastErrorCode = 0;
    EXPECT_EQ(defineWaveforms(s), TooMany);
    runState.lastErrorCode = 0;
    const WaveformDefinition& d = s.song().waveforms->definitions[0];
    // 320 prefixes and the 0 of the change, then 129 of the duration's 320.
    for (int i = 0; i < 320; ++i) {
        ASSERT_EQ(d.code[static_cast<std::size_t>(i)], 100) << i;
    }
    EXPECT_EQ(d.code[320], 0);
    EXPECT_EQ(d.code[449], 100);
    EXPECT_EQ(d.code[450], 127);
    for (std::size_t i = 451; i < d.code.size(); ++i) {
        ASSERT_EQ(d.code[i], 0) << i;
    }
}

TEST(DefinitionBoundTest, ACommandIsWrittenWholeOrNotAtAll) {
    WaveformDefinition d;
    WaveformCodeWriter writer = startWaveformCode(d, 1);
    for (int i = 0; i < MaxWaveformData - 2; ++i) {
        ASSERT_TRUE(writer.duration(1));
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writer.command(waveform_code::Loop, 1, 3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), TooMany);
    EXPECT_EQ(d.code[MaxWaveformData - 2], 127);
    // Once ended, nothing more is written and the end is not written twice.
    EXPECT_FALSE(writer.change(5));
    writer.finish();
    EXPECT_EQ(d.code[MaxWaveformData - 1], 0);
}

TEST(DefinitionBoundTest, AFullCodeStillTakesItsClosingByte) {
    WaveformDefinition d;
    WaveformCodeWriter writer = startWaveformCode(d, 1);
    for (int i = 0; i < MaxWaveformData; ++i) {
        ASSERT_TRUE(writer.duration(1));
    }
    writer.finish();
    EXPECT_EQ(d.code[MaxWaveformData], 127);
}

TEST(DefinitionErrorTest, NumberOutsideTheTableDefinesNothing) {
    NotesSong s("24, 8, 10, 1;");
    runState.lastErrorCode = 0;
    EXPECT_EQ(defineWaveforms(s), Range);
    runState.lastErrorCode = 0;
    for (const WaveformDefinition& d : s.song().waveforms->definitions) {
        EXPECT_EQ(d.header, WaveformNotDefined);
    }
}

TEST(DefinitionErrorTest, AnEarlierErrorMarksTheUnitMinusTwo) {
    NotesSong s("1, 8, 10, 1;");
    runState.lastErrorCode = 20;
    defineWaveform(s.song(), *runState.workStream);
    EXPECT_EQ(s.song().waveforms->definitions[1].unit, -2);
    runState.lastErrorCode = 0;
}

TEST(ElementTest, ElementsAreFoundFromTheHeader) {
    NotesSong s("3, 16, 250, 2, L, 1, 3, 120, S, 4, 0;");
    runState.lastErrorCode = 0;
    defineWaveforms(s);
    const WaveformDefinition& d = s.song().waveforms->definitions[3];
    EXPECT_EQ(elementStart(d, 0), 1);
    EXPECT_EQ(elementStart(d, 1), 1);
    EXPECT_EQ(elementStart(d, 2), 5);   // past 100 100 50 and its duration 2
    EXPECT_EQ(elementStart(d, 3), 10);  // past the loop and its duration 100 20
    EXPECT_EQ(elementStart(d, 4), 13);  // the end byte
    EXPECT_EQ(elementStart(d, 5), -1);  // beyond the end
    EXPECT_EQ(elementStart(d, 255), -1);
    runState.lastErrorCode = 0;
}

TEST(PresetTest, LevelThreeInstallsTheSsgShapes) {
    NotesSong s("", [] { runSettings.compatMode = 3; });
    const auto& d = s.song().waveforms->definitions;
    EXPECT_EQ(codeOf(d[0]), "127");
    EXPECT_EQ(codeOf(d[1]), "0 2 2 2 255 2 255 2 1 2 102 3 15 0 127");
    EXPECT_EQ(codeOf(d[3]), "1 3 255 3 102 1 255 0 127");
    EXPECT_EQ(codeOf(d[4]), "1 4 255 4 102 1 255 0 127");
    EXPECT_EQ(codeOf(d[10]), "110 15 0 255 1 102 2 15 0 127");
    EXPECT_EQ(codeOf(d[19]), codeOf(d[10]));
    EXPECT_EQ(codeOf(d[20]), "1 1 1 6 255 3 102 3 15 0 127");
    EXPECT_EQ(codeOf(d[21]), "1 1 1 12 255 4 255 4 255 4 255 0 127");
    EXPECT_EQ(codeOf(d[2]),
              "1 3 255 3 1 3 255 3 255 3 1 3 255 3 1 3 255 3 255 3 1 3 255 3 1 3 255 3 1 3 255 3 "
              "1 3 255 3 102 10 15 0 127");
    for (int n : {0, 1, 2, 3, 4, 10, 15, 19, 20, 21}) {
        EXPECT_EQ(d[static_cast<std::size_t>(n)].header, 0) << n;
        EXPECT_EQ(d[static_cast<std::size_t>(n)].unit, 1) << n;
    }
    for (int n : {5, 6, 7, 8, 9, 22, 23}) {
        EXPECT_EQ(d[static_cast<std::size_t>(n)].header, WaveformNotDefined) << n;
    }
}

TEST(PresetTest, OtherLevelsHaveNone) {
    NotesSong s("", [] { runSettings.compatMode = 2; });
    for (const WaveformDefinition& d : s.song().waveforms->definitions) {
        EXPECT_EQ(d.header, WaveformNotDefined);
    }
}

}  // namespace
