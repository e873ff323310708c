// Whole program: melodies from source to MIDI file, read back by the decoder
// and by midicsv.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

class NotesTest : public ::testing::Test {
  protected:
    // Compiles source; gives the dump of every track, "--" between tracks.
    std::string compile(const std::string& source, std::vector<std::string> options = {}) {
        dir.write("song.mml", source);
        options.push_back("song.mml");
        return run(options, "song.MID");
    }

    std::string run(const std::vector<std::string>& arguments, const std::string& output) {
        result = e2e::run(ZARVO_BINARY, arguments, dir.path());
        if (!dir.exists(output)) {
            return "<no file>";
        }
        EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
        EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
        midi = e2e::decodeMidi(dir.read(output));
        EXPECT_TRUE(midi.ok) << midi.error;
        EXPECT_TRUE(e2e::midicsvReads(dir.file(output)));
        std::string dump;
        for (const auto& track : midi.tracks) {
            dump += (dump.empty() ? "" : "--\n") + e2e::dumpTrack(track);
        }
        return dump;
    }

    bool reportedNothing() const {
        return result.out.find("[Error") == std::string::npos &&
               result.out.find("[Warning") == std::string::npos;
    }

    ScratchDir dir;
    e2e::RunResult result;
    e2e::MidiFile midi;
};

TEST_F(NotesTest, OneNoteInFormatOne) {
    EXPECT_EQ(compile("P1: c4;"), "0 FF 2F\n--\n0 90 3C 64\n42 90 3C 00\n48 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(reportedNothing()) << result.out;
    EXPECT_EQ(midi.format, 1);
    EXPECT_EQ(midi.trackCount, 2);
    EXPECT_EQ(midi.division, 48);
    // The whole file: header, a conductor track holding only its end, and
    // part 1's track of delta, message pairs.
    EXPECT_EQ(dir.read("song.MID"),
              std::string("MThd\0\0\0\6\0\1\0\2\0\x30", 14) +
                  std::string("MTrk\0\0\0\4\0\xff\x2f\0", 12) +
                  std::string("MTrk\0\0\0\x0c\0\x90\x3c\x64\x2a\x90\x3c\0\x06\xff\x2f\0", 20));
}

TEST_F(NotesTest, OneNoteInFormatZero) {
    EXPECT_EQ(compile("P1: c4;", {"/F0"}), "0 90 3C 64\n42 90 3C 00\n48 FF 2F\n");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(midi.format, 0);
    EXPECT_EQ(midi.trackCount, 1);
    EXPECT_EQ(dir.read("song.MID"),
              std::string("MThd\0\0\0\6\0\0\0\1\0\x30", 14) +
                  std::string("MTrk\0\0\0\x0c\0\x90\x3c\x64\x2a\x90\x3c\0\x06\xff\x2f\0", 20));
}

TEST_F(NotesTest, MelodyWithAccidentalsOctavesDotsGatesAndVelocities) {
    EXPECT_EQ(compile("P: O5 L8 c# d-. e4 Q8 > c(>10)16 < b(V64)4-16 Q/32 a0/ r8 r16,\n"
                      "   ~b- O3 b2 b/4 Q(4) Q2 b+4;"),
              "0 FF 2F\n--\n"
              "0 90 49 64\n21 90 49 00\n24 90 49 64\n55 90 49 00\n"
              "60 90 4C 64\n102 90 4C 00\n108 90 54 6E\n120 90 54 00\n"
              "120 90 53 40\n156 90 53 00\n156 90 51 64\n162 90 51 00\n192 FF 2F\n--\n"
              "0 91 3A 64\n84 91 3A 00\n96 91 3B 64\n138 91 3B 00\n"
              "144 91 3C 64\n168 91 3C 00\n192 FF 2F\n");
    EXPECT_TRUE(reportedNothing()) << result.out;
    EXPECT_EQ(result.status, 0) << result.out;
}

// The cancelled first note-off is dropped; its delta goes to the next event.
TEST_F(NotesTest, TiedNoteIsOneNote) {
    EXPECT_EQ(compile("P1: c4^4 d4;"),
              "0 FF 2F\n--\n0 90 3C 64\n90 90 3C 00\n96 90 3E 64\n138 90 3E 00\n144 FF 2F\n");
    EXPECT_TRUE(reportedNothing()) << result.out;
    EXPECT_EQ(result.status, 0) << result.out;
}

// The playing pass reads the group's text again: its report shows the
// group's first line, not the line the measuring pass ended on.
TEST_F(NotesTest, TupletReportsPointIntoTheGroup) {
    EXPECT_EQ(compile("P1: L8 {c4 d\n e}4;\nP1: {cde; P2: d;\n", {"/IE"}),
              "0 FF 2F\n--\n0 90 3C 64\n42 90 3C 00\n48 90 3E 64\n58 90 3E 00\n"
              "60 90 40 64\n70 90 40 00\n72 90 3E 64\n93 90 3E 00\n96 FF 2F\n");
    EXPECT_NE(result.out.find(dir.file("song.mml") + "(1)\nP1: L8 {c\033[45m4\033[0m d\n"
                                                     "[Error 024] "),
              std::string::npos)
        << result.out;
    // The group cut short by the ';' leaves the next statement whole: its d
    // follows the tuplet, with no rest "P2" before it.
    EXPECT_NE(result.out.find(dir.file("song.mml") + "(3)\nP1: {cde\033[45m;\033[0m P2: d;\n"
                                                     "[Error 025] "),
              std::string::npos)
        << result.out;
}

// Part 2 is heard only through the split's internal tracks; the deleted
// event of the split's end still gives it a chunk of its own, to its end.
TEST_F(NotesTest, SplitVoicesSoundTogether) {
    EXPECT_EQ(compile("P1: c4, [d4 , f4];\nP1: [c4 @T1];\n", {"/IE"}),
              "0 FF 2F\n--\n0 90 3C 64\n42 90 3C 00\n48 90 3C 64\n90 90 3C 00\n96 FF 2F\n--\n"
              "0 91 3E 64\n0 91 41 64\n42 91 3E 00\n42 91 41 00\n48 FF 2F\n");
    EXPECT_NE(result.out.find(dir.file("song.mml") + "(2)\nP1: [c4 @T\033[45m1\033[0m];\n"
                                                     "[Error 041] "),
              std::string::npos)
        << result.out;
}

TEST_F(NotesTest, NegativeLengthIsReportedWithItsPlace) {
    EXPECT_EQ(compile("P1: c8-4 d;"), "<no file>");
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
    EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
    const std::string report =
        dir.file("song.mml") + "(1)\nP1: c8-\033[45m4 \033[0md;\n[Error 020] 数値が範囲外です\n";
    EXPECT_NE(result.out.find(report), std::string::npos) << result.out;
}

TEST_F(NotesTest, ExampleSongCompiles) {
    std::ifstream in(std::string(ZARVO_SOURCE_DIR) + "/examples/first_song.mml", std::ios::binary);
    dir.write("first_song.mml",
              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    run({"first_song.mml"}, "first_song.MID");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(reportedNothing()) << result.out;
    ASSERT_EQ(midi.trackCount, 4);
    const std::vector<int> notes = {26, 15, 8};
    for (std::size_t part = 0; part < notes.size(); ++part) {
        const auto& track = midi.tracks[part + 1];
        int noteOns = 0;
        for (const auto& event : track) {
            noteOns += (event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] != 0 ? 1 : 0;
        }
        EXPECT_EQ(noteOns, notes[part]) << part;
        EXPECT_EQ(track.back().tick, 768) << part;  // four bars of 4/4
    }
}

}  // namespace
