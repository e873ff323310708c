// Whole program: the header statements and a MIDI file import in one song,
// written out and read back (also by midicsv).
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "support/midi_file_builder.h"

namespace {

using smf::bytes;

TEST(HeaderImport, TitleSignaturesJumpAndAnImportedFile) {
    ScratchDir dir;
    // Two tracks at 96 a quarter note; the tempo is dropped by default.
    dir.write(
        "in.mid",
        smf::header(1, 2, 96) +
            smf::track(bytes({0x00, 0xC3, 0x05, 0x00, 0x93, 0x40, 0x64, 0x60, 0x83, 0x40, 0x00}) +
                       smf::EndOfTrack) +
            smf::track(bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x03,
                              0x04, 'L',  'e',  'a',  'd',  0x81, 0x40, 0xFF, 0x2F, 0x00})));
    dir.write("song.mml",
              "I: Title,Demo;\nR: Beat 3/4;\nR: Key -3,m;\n"
              "A: again;\nP1: c4;\nJ: 1, again;\nN:in.mid, 1;\nP1: d4;\n");
    const e2e::RunResult result = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.out;
    const e2e::MidiFile midi = e2e::decodeMidi(dir.read("song.MID"));
    ASSERT_TRUE(midi.ok) << midi.error;
    ASSERT_EQ(midi.tracks.size(), 2u);
    EXPECT_EQ(e2e::dumpTrack(midi.tracks[0]),
              "0 FF 03 44 65 6D 6F\n0 FF 58 03 02 00 08\n0 FF 59 FD 01\n0 FF 2F\n");
    // c twice (the jump), then the file from tick 96 on its own channel 3,
    // then d after the longer track (192 ticks of the file, 96 of the song).
    EXPECT_EQ(e2e::dumpTrack(midi.tracks[1]),
              "0 90 3C 64\n42 90 3C 00\n48 90 3C 64\n90 90 3C 00\n96 C3 05\n96 93 40 64\n"
              "96 FF 03 4C 65 61 64\n144 83 40 00\n192 90 3E 64\n234 90 3E 00\n240 FF 2F\n");
    EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
}

TEST(HeaderImport, ADamagedFileStopsTheRunAfterPassTwo) {
    ScratchDir dir;
    dir.write("cut.mid", smf::header(0, 1, 48) + smf::track(bytes({0x00, 0x90, 0x3C})));
    dir.write("song.mml", "N:cut.mid,1;\nP1: c4;\n");
    const e2e::RunResult result = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.out.find("[Error 039] MIDIファイルのフォーマットが不正です\n"),
              std::string::npos);
    EXPECT_FALSE(dir.exists("song.MID"));
}

}  // namespace
