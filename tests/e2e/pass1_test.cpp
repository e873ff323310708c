// Whole-program cases of pass 1: the console output and exit statuses of a
// source with includes, macros and options, and its errors with locations.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace {

const std::string Heading = "\nマクロ展開中...\n";

std::string reading(const ScratchDir& dir, const std::string& name) {
    return dir.file(name) + "を読み込んでいます...";
}

TEST(Pass1Program, IncludesMacrosAndOptionsRunToTheEnd) {
    ScratchDir dir;
    dir.write("inc.mml", "C:drums;\nP2:o4 c4;\x1A");
    dir.write("song.mml", "O:/D96;\nD:arp,\\1\\2;\nM:1,c d;\nN:inc.mml;\nP1:l8 M1 'arp(e,f) g;\n");
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string pass1 = reading(dir, "song.mml") + Heading + "ODMN\033[34mCP\033[0mP";
    EXPECT_EQ(r.out.substr(0, pass1.size()), pass1) << r.out;
    EXPECT_EQ(r.out.find("[Error"), std::string::npos) << r.out;
    EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
}

TEST(Pass1Program, EveryErrorIsListedAndThePassFails) {
    ScratchDir dir;
    dir.write("song.mml", "P1:M900 c;\nP2:'none() d;\n");
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
    EXPECT_EQ(r.status, 1);
    const std::string song = dir.file("song.mml");
    EXPECT_EQ(r.out, dir.file("song.mml") + "を読み込んでいます..." + Heading + "P\n" + song +
                         "(1)\nP1:M90\033[45m0\033[0m c;\n[Error 008] マクロ番号が範囲外です\nP\n" +
                         song + "(2)\nP2:'non\033[45me\033[0m() d;\n" +
                         "[Error 011] マクロが定義されていません\n");
    EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
}

TEST(Pass1Program, IgnoringErrorsGoesOn) {
    ScratchDir dir;
    dir.write("song.mml", "C:x;\nN:missing.mml;\nP1:c;\n");
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"/IE", "song.mml"}, dir.path());
    const std::string song = dir.file("song.mml");
    const std::string pass1 = song + "を読み込んでいます..." + Heading + "CN\n" + song +
                              "(2)\nN:missing.mml\033[45m;\033[0m\n[Error 002] "
                              "ファイル\"missing.mml\"をオープンできません\nP";
    EXPECT_EQ(r.out.substr(0, pass1.size()), pass1) << r.out;
    EXPECT_EQ(r.status, 0) << r.out;

    const e2e::RunResult strict = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, pass1);
}

// An include file saved with a final ^Z: the statements of the main file after
// the include still reach pass 2.
TEST(Pass1Program, AnIncludeEndingWithControlZ) {
    ScratchDir dir;
    dir.write("inc.mml", "C:x;\r\n\x1A");
    dir.write("song.mml", "N:inc.mml;\nP1:c;\n");
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string pass1 = reading(dir, "song.mml") + Heading + "N\033[34mC\033[0mP";
    EXPECT_EQ(r.out.substr(0, pass1.size()), pass1) << r.out;
    const e2e::MidiFile midi = e2e::decodeMidi(dir.read("song.MID"));
    ASSERT_TRUE(midi.ok) << midi.error;
    ASSERT_EQ(midi.trackCount, 2);
    EXPECT_EQ(e2e::dumpTrack(midi.tracks[1]), "0 90 3C 64\n42 90 3C 00\n48 FF 2F\n");
    EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
}

// Sources that refer to themselves without end: pass 1 refuses the reference
// or include one level too deep, reads on and ends, and the run fails.
TEST(Pass1Program, SelfReferenceEnds) {
    ScratchDir dir;
    dir.write("song.mml", "D:r,c'r();\nM:5,dM5;\nP1:'r() M5;\n");
    const std::string nesting = "[Error 037] MMLファイルのネストが深すぎます\n";
    const e2e::RunResult macros = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
    const std::string song = dir.file("song.mml");
    EXPECT_EQ(macros.status, 1);
    EXPECT_EQ(macros.out, reading(dir, "song.mml") + Heading + "DMP\n" + song +
                              "(3)\nP1:'r(\033[45m)\033[0m M5;\n" + nesting + "\n" + song +
                              "(3)\nP1:'r() M\033[45m5\033[0m;\n" + nesting);

    dir.write("self.mml", "N:self.mml;\nP1:c;\n");
    const e2e::RunResult includes = e2e::run(ZARVO_BINARY, {"self.mml"}, dir.path());
    std::string letters = "N";
    for (int level = 0; level < 16; ++level) {
        letters += "\033[34mN";
    }
    EXPECT_EQ(includes.status, 1);
    EXPECT_EQ(includes.out, reading(dir, "self.mml") + Heading + letters + "\n" +
                                dir.file("self.mml") + "(1)\n" + nesting + std::string(16, 'P') +
                                "\033[0mP");
    EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
}

}  // namespace

namespace {

// A UTF-8 byte order mark before the first statement, of the main file or of
// an include, is passed over; the statement after it is played, and errors
// on the first line still point at their character.
TEST(Pass1Program, ByteOrderMarkIsPassedOver) {
    ScratchDir dir;
    const std::string mark = "\xEF\xBB\xBF";
    dir.write("inc.mml", mark + "P:,d4;");
    dir.write("song.mml", mark + "P:c4 h;\nN:inc.mml;\n");
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"/F0", "song.mml"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\nPN\033[34mP\033[0m\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(1)\n" + mark + "P:c4 \033[45mh\033[0m;\n[Warning 008]"),
              std::string::npos)
        << r.out;
    const e2e::MidiFile midi = e2e::decodeMidi(dir.read("song.MID"));
    ASSERT_TRUE(midi.ok) << midi.error;
    EXPECT_EQ(e2e::dumpTrack(midi.tracks[0]),
              "0 90 3C 64\n0 91 3E 64\n42 90 3C 00\n42 91 3E 00\n48 FF 2F\n");
    EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
}

}  // namespace
