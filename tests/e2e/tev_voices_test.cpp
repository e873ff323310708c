// The two programs read the same Tev voice numbers: a song converted by
// zarvoize and compiled, and the same song compiled in the Tev mode (/Y1),
// select the same program on the same channel for every voice number.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace {

constexpr int VoiceCount = 256;
constexpr int VoicesPerLine = 16;

// Every voice number once, each followed by a note; the part's line start is
// the dialect's own ("P1 :" in Tev, "P:" in the compiler's).
std::string everyVoice(const std::string& lineStart) {
    std::string text;
    for (int row = 0; row < VoiceCount / VoicesPerLine; ++row) {
        text += lineStart + "o4 l16";
        for (int i = 0; i < VoicesPerLine; ++i) {
            text += " @" + std::to_string(row * VoicesPerLine + i) + " c";
        }
        text += ";\r\n";
    }
    return text;
}

// Program changes in full and the tick and channel of each sounding note-on;
// the keys differ on purpose (the converter moves whole octaves only and
// spells drums as notes of its own).
std::string voiceChoices(const ScratchDir& dir, const std::string& file) {
    EXPECT_TRUE(e2e::midicsvReads(dir.file(file))) << file;
    const e2e::MidiFile midi = e2e::decodeMidi(dir.read(file));
    EXPECT_TRUE(midi.ok) << file << ": " << midi.error;
    std::string dump;
    for (const auto& track : midi.tracks) {
        for (const e2e::MidiEvent& event : track) {
            const int kind = event.bytes[0] & 0xF0;
            const int channel = event.bytes[0] & 0x0F;
            if (kind == 0xC0) {
                dump += std::to_string(event.tick) + " program " + std::to_string(channel) + " " +
                        std::to_string(event.bytes[1]) + "\n";
            } else if (kind == 0x90 && event.bytes[2] != 0) {
                dump += std::to_string(event.tick) + " note " + std::to_string(channel) + "\n";
            }
        }
    }
    return dump;
}

}  // namespace

TEST(TevVoices, ConverterAndTevModeChooseTheSameProgramAndChannel) {
    ScratchDir dir;
    dir.write("tev.mml", everyVoice("P1 :"));
    dir.write("direct.mml", everyVoice("P:"));
    ASSERT_EQ(e2e::run(ZARVOIZE_BINARY, {"tev", "converted"}, dir.path()).status, 0);
    ASSERT_EQ(e2e::run(ZARVO_BINARY, {"converted.mml"}, dir.path()).status, 0);
    ASSERT_EQ(e2e::run(ZARVO_BINARY, {"/Y1", "direct.mml"}, dir.path()).status, 0);

    const std::string converted = voiceChoices(dir, "converted.MID");
    const std::string direct = voiceChoices(dir, "direct.MID");
    // Both runs hold the first notes, so an empty pair cannot pass.
    EXPECT_NE(direct.find("0 program 0 6\n0 note 0\n"), std::string::npos) << direct;
    EXPECT_EQ(converted, direct);
}
