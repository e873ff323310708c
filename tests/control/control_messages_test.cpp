// The message commands X, T, @P and @: their bytes, times and errors, and the
// voice selection of the compatibility mode.
#include <gtest/gtest.h>

#include "control/control_song.h"
#include "core/run_settings.h"

namespace {

struct MessageCase {
    int compatMode;
    const char* body;
    const char* partEvents;      // of part 1's own stream
    const char* internalEvents;  // "i<track> <tag> tick bytes"
    const char* report;
};

class MessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageTest, WritesTheMessagesAtTheirTimes) {
    NotesSong s(GetParam().body);
    runSettings.compatMode = static_cast<std::uint16_t>(GetParam().compatMode);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.partEvents(1), GetParam().partEvents);
    EXPECT_EQ(s.internalEvents(), GetParam().internalEvents);
}

const char* const Missing = "[Error 007] 数値が指定されていません\n";
const char* const Range = "[Error 020] 数値が範囲外です\n";

INSTANTIATE_TEST_SUITE_P(
    Normal, MessageTest,
    testing::Values(
        // The tempo belongs to the conductor track (tag 0).
        MessageCase{0, "T120;", "", "i0 0 0 FF 51 03 07 A1 20\n", ""},
        MessageCase{0, "r4 T1000 T1;", "", "i0 0 48 FF 51 03 00 EA 60\ni0 0 48 FF 51 03 FF FF FF\n",
                    ""},
        MessageCase{0, "T0 T1001 T;", "", "",
                    "[Error 020] 数値が範囲外です\n[Error 020] 数値が範囲外です\n[Error 020] "
                    "数値が範囲外です\n"},
        MessageCase{0, "X100 X0;", "0 B0 0B 64\n0 B0 0B 00\n", "", ""},
        MessageCase{0, "X;", "", "", Missing},
        MessageCase{0, "X128 X-1;", "", "",
                    "[Error 020] 数値が範囲外です\n[Error 020] 数値が範囲外です\n"},
        // The continuous form: its ',' do not move on to part 2, and the
        // change is written ahead of the part.
        MessageCase{0, "X(0,1,1) c;", "0 90 3C 64\n42 90 3C 00\n",
                    "i0 1 0 B0 0B 00\ni0 1 192 B0 0B 01\n", ""},
        MessageCase{0, "@P64 @P 0;", "0 B0 0A 40\n0 B0 0A 00\n", "", ""},
        MessageCase{0, "@P128 @P;", "", "",
                    "[Error 020] 数値が範囲外です\n[Error 007] 数値が指定されていません\n"},
        // A program change goes one tick before the part's time.
        MessageCase{0, "@1 c;", "0 90 3C 64\n42 90 3C 00\n", "i0 1 0 C0 00\n", ""},
        MessageCase{0, "r4 @128 c;", "48 90 3C 64\n90 90 3C 00\n", "i0 1 47 C0 7F\n", ""},
        MessageCase{0, "@0 @129 @-1;", "", "",
                    "[Error 020] 数値が範囲外です\n[Error 020] 数値が範囲外です\n[Error 020] "
                    "数値が範囲外です\n"},
        MessageCase{0, "@;", "", "", Missing},
        MessageCase{0, "@D3 c;", "0 90 3C 64\n42 90 3C 00\n", "", ""}));

INSTANTIATE_TEST_SUITE_P(
    Compat, MessageTest,
    testing::Values(MessageCase{1, "@P255 @P256;", "0 B0 0A 7F\n", "", Range},
                    // A melodic voice: its GM program and its octave shift.
                    MessageCase{1, "@0 c;", "0 90 30 48\n42 90 30 00\n", "i0 1 0 C0 06\n", ""},
                    // A drum voice: its key on the drum channel, no program change.
                    MessageCase{1, "@58 c;", "0 99 28 48\n42 99 28 00\n", "", ""},
                    MessageCase{1, "@58 @14 c;", "0 90 3C 48\n42 90 3C 00\n", "i0 1 0 C0 7B\n", ""},
                    MessageCase{1, "@256 c;", "0 90 3C 48\n42 90 3C 00\n", "", Range},
                    // The compatibility volume: 64 to 127 spread over the whole range.
                    MessageCase{1, "X127 X63;", "0 B0 0B 7E\n0 B0 0B 00\n", "", ""},
                    MessageCase{1, "@58 X100;", "", "", ""}));

PartState& selectVoice(NotesSong& s, int level) {
    runSettings.compatMode = static_cast<std::uint16_t>(level);
    s.run();
    return s.part(4);
}

TEST(SsgVoiceTest, LevelOneSendsTheSsgProgram) {
    NotesSong s(",,,@0 c;");
    PartState& part = selectVoice(s, 1);
    EXPECT_EQ(s.internalEvents(), "i0 4 0 C3 50\n");
    // The SSG parts keep their velocities.
    EXPECT_EQ(s.partEvents(4), "0 93 3C 64\n42 93 3C 00\n");
    EXPECT_EQ(part.keyShift, 0);
}

TEST(SsgVoiceTest, DrumVoiceMovesToTheDrumChannel) {
    NotesSong s(",,,@5 c @10 c;");
    selectVoice(s, 1);
    EXPECT_EQ(s.partEvents(4), "0 99 26 64\n42 99 26 00\n48 93 3C 64\n90 93 3C 00\n");
    EXPECT_EQ(s.internalEvents(), "i0 4 47 C3 00\n");
}

TEST(SsgVoiceTest, VoicesBeyondTheTableAreRefused) {
    NotesSong s(",,,@22;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "[Error 020] 数値が範囲外です\n");
    EXPECT_EQ(s.internalEvents(), "");
}

TEST(SsgVoiceTest, LevelTwoOnlySelectsTheChannel) {
    NotesSong s(",,,@5 @0;");
    PartState& part = selectVoice(s, 2);
    EXPECT_EQ(s.internalEvents(), "");
    EXPECT_EQ(part.channel, 3);
    EXPECT_EQ(part.drumNote, 0);
}

TEST(SsgVoiceTest, LevelThreeRegistersTheVoiceWaveformInOneSlot) {
    NotesSong s(",,,V8 @1 @2;");
    PartState& part = selectVoice(s, 3);
    EXPECT_EQ(s.internalEvents(), "");
    EXPECT_TRUE(part.registeredWaveformActive);
    const WaveformInstance& slot = s.song().waveforms->instances[0];
    EXPECT_EQ(slot.owner, 3);
    EXPECT_EQ(slot.definition, 2);  // the slot of @1 was freed first
    EXPECT_EQ(slot.count, 3);
    EXPECT_EQ(slot.messageTemplate[0], 0xB0);
    EXPECT_EQ(slot.messageTemplate[1], 0x0B);
    EXPECT_LT(slot.messageTemplate[2], 0);
    EXPECT_EQ(slot.start, 64 / 8);  // V8 is velocity 64 on an SSG part
    EXPECT_EQ(s.song().waveforms->instances[1].owner, -1);
}

TEST(SsgVoiceTest, NoFreeSlotIsReportedAfterTheChannelIsSet) {
    NotesSong s(",,,@5 @1;");
    for (WaveformInstance& slot : s.song().waveforms->instances) {
        slot.owner = 0;
    }
    runSettings.compatMode = 3;
    EXPECT_EQ(s.run(), "[Error 029] これ以上波形を使えません\n");
    EXPECT_EQ(s.part(4).channel, 3);
    EXPECT_EQ(s.part(4).drumNote, 0);
    EXPECT_FALSE(s.part(4).registeredWaveformActive);
}

TEST(RhythmVoiceTest, VoiceNumberSetsARhythmLevel) {
    NotesSong s(",,,,,,,,,@40 @190 @192;");
    runSettings.compatMode = 1;
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.song().rhythm.levels[1], 8);
    EXPECT_EQ(s.song().rhythm.levels[5], 30);
    EXPECT_EQ(s.internalEvents(), "");
}

TEST(CompatChannelTest, PartsBeyondSixteenGetTheirChannelModuloSixteen) {
    NotesSong s(",,,,,,,,,,,,,,,,,@58 @0;");
    runSettings.compatMode = 1;
    s.run();
    EXPECT_EQ(s.part(18).channel, 1);
    EXPECT_EQ(s.internalEvents(), "i0 18 0 C1 06\n");
}

TEST(VolumeControllerTest, SlashXvSendsControllerSeven) {
    NotesSong s("X100;");
    runSettings.xController = 7;
    s.run();
    EXPECT_EQ(s.partEvents(1), "0 B0 07 64\n");
}

}  // namespace
