// Whole program: sources through pass 1, pass 2 and the writer into a MIDI
// file, with the exit status and no work file left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

struct Compiled {
    e2e::RunResult result;
    e2e::MidiFile midi;
    bool hasMidi = false;
};

class Pass2Test : public ::testing::Test {
  protected:
    Compiled compile(const std::string& source, std::vector<std::string> options = {}) {
        dir.write("song.mml", source);
        options.push_back("song.mml");
        Compiled c;
        c.result = e2e::run(ZARVO_BINARY, options, dir.path());
        EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
        EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
        c.hasMidi = dir.exists("song.MID");
        if (c.hasMidi) {
            c.midi = e2e::decodeMidi(dir.read("song.MID"));
            EXPECT_TRUE(c.midi.ok) << c.midi.error;
            EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
        }
        return c;
    }

    std::string track(const Compiled& c, std::size_t index) {
        return index < c.midi.tracks.size() ? e2e::dumpTrack(c.midi.tracks[index]) : "<none>";
    }

    ScratchDir dir;
};

TEST_F(Pass2Test, OneNoteGivesTheConductorAndOnePartTrack) {
    const Compiled c = compile("P1: c4;");
    EXPECT_EQ(c.result.status, 0) << c.result.out;
    const std::string bytes = dir.read("song.MID");
    const std::string expected =
        std::string("MThd\0\0\0\6\0\1\0\2\0\x30", 14) +
        std::string("MTrk\0\0\0\4\0\xFF\x2F\0", 12) +
        std::string("MTrk\0\0\0\x0C\0\x90\x3C\x64\x2A\x90\x3C\0\6\xFF\x2F\0", 20);
    EXPECT_EQ(bytes, expected);
    const std::string out = c.result.out;
    const std::string name = dir.path() + "/song.MID";
    const std::string tail = "\n解読中...\nP\n" + name +
                             "を書き込んでいます...\nWriting... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ1 / 2ﾄﾗｯｸ)\n"
                             "Writing... ﾄﾗｯｸ 1(4 bytes)\nWriting... ﾄﾗｯｸ 2(12 bytes)\n"
                             "MIDIデータ完成！\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(Pass2Test, OneNoteInFormat0IsOneTrackOfTheSameEvents) {
    const Compiled c = compile("P1: c4;", {"/F0"});
    EXPECT_EQ(c.result.status, 0) << c.result.out;
    const std::string expected =
        std::string("MThd\0\0\0\6\0\0\0\1\0\x30", 14) +
        std::string("MTrk\0\0\0\x0C\0\x90\x3C\x64\x2A\x90\x3C\0\6\xFF\x2F\0", 20);
    EXPECT_EQ(dir.read("song.MID"), expected);
    EXPECT_NE(c.result.out.find("Writing... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ0 / 1ﾄﾗｯｸ)\n"
                                "Writing... ﾄﾗｯｸ 1(12 bytes)\nMIDIデータ完成！\n"),
              std::string::npos);
}

// Repeats, part selection and the step check with real notes: the part tracks
// of format 1 and what the console shows.
TEST_F(Pass2Test, RepeatsSelectionAndStepCheckWithNotes) {
    const std::string C = "0 90 3C 64\n42 90 3C 00\n";
    const std::string Warning1 = "[Warning 001] ステップがずれています:\n";
    struct Case {
        const char* body;
        std::vector<std::string> options;
        std::vector<std::string> parts;  // the part tracks in order
        std::string report;              // "" when nothing is reported
    };
    const Case cases[] = {
        {"|c|", {}, {C + "48 90 3C 64\n90 90 3C 00\n96 FF 2F\n"}, ""},
        {"|c|1", {}, {C + "48 FF 2F\n"}, ""},
        {"|c|3", {}, {C + "48 90 3C 64\n90 90 3C 00\n96 90 3C 64\n138 90 3C 00\n144 FF 2F\n"}, ""},
        {"\\T5 c , d",
         {},
         {"0 94 3C 64\n42 94 3C 00\n48 FF 2F\n", "0 95 3E 64\n42 95 3E 00\n48 FF 2F\n"},
         ""},
        {",, c", {}, {"0 92 3C 64\n42 92 3C 00\n48 FF 2F\n"}, ""},
        // Exactly the tolerance of 6 ticks, then one tick more.
        {"c4 , c4 r6/", {}, {C + "48 FF 2F\n", "0 91 3C 64\n42 91 3C 00\n54 FF 2F\n"}, ""},
        {"c4 , c4 r7/",
         {},
         {C + "48 FF 2F\n", "0 91 3C 64\n42 91 3C 00\n55 FF 2F\n"},
         Warning1 + "1:48 / 2:55\n"},
        {"c4 , c4 r7/", {"/SN"}, {C + "48 FF 2F\n", "0 91 3C 64\n42 91 3C 00\n55 FF 2F\n"}, ""},
        {"c4 , r , c4 r7/",
         {},
         {C + "48 FF 2F\n", "0 92 3C 64\n42 92 3C 00\n55 FF 2F\n"},
         Warning1 + "1:48 / 2:48 / 3:55\n"},
    };
    for (const Case& k : cases) {
        const Compiled c = compile(std::string("P: ") + k.body + ";", k.options);
        EXPECT_EQ(c.result.status, 0) << k.body << c.result.out;
        ASSERT_EQ(c.midi.tracks.size(), k.parts.size() + 1) << k.body;
        for (std::size_t i = 0; i < k.parts.size(); ++i) {
            EXPECT_EQ(track(c, i + 1), k.parts[i]) << k.body;
        }
        // From the first report up to the writer's first line.
        const std::string& out = c.result.out;
        const std::size_t at = std::min(out.find("[Warning"), out.find("[Error"));
        const std::size_t end = out.find("\n" + dir.path() + "/song.MID");
        EXPECT_EQ(at < end ? out.substr(at, end - at) : "", k.report) << k.body;
    }
}

TEST_F(Pass2Test, RepeatCutShortByTheEndOfTheFileStillRepeats) {
    const Compiled c = compile("P1: | c4 |2");
    EXPECT_EQ(c.result.status, 0) << c.result.out;
    EXPECT_EQ(track(c, 1), "0 90 3C 64\n42 90 3C 00\n48 90 3C 64\n90 90 3C 00\n96 FF 2F\n");
}

// The second pass of a repeat that spans source lines meets its reports at
// the lines they come from: the same report at the same place again, which
// is not shown twice (at another line it would be).
TEST_F(Pass2Test, RepeatOverTwoLinesReportsEachPassAtTheRightLine) {
    const Compiled c = compile("P: | h\n c |;");
    const std::string report = dir.path() +
                               "/song.mml(1)\nP: | \033[45mh\033[0m\n[Warning 008] "
                               "変な文字があります:'H'\n";
    const std::size_t first = c.result.out.find(report);
    ASSERT_NE(first, std::string::npos) << c.result.out;
    EXPECT_EQ(c.result.out.find("[Warning", first + report.size()), std::string::npos)
        << c.result.out;
    EXPECT_EQ(c.result.out.find("song.mml(2)"), std::string::npos) << c.result.out;
    EXPECT_EQ(track(c, 1), "0 90 3C 64\n42 90 3C 00\n48 90 3C 64\n90 90 3C 00\n96 FF 2F\n");
}

TEST_F(Pass2Test, Format0PutsEverythingInOneTrack) {
    // The header is free text: the next statement starts at part 1 again.
    const Compiled c = compile("P1: c4 , e4; P2: d4;", {"/F0"});
    EXPECT_EQ(c.result.status, 0) << c.result.out;
    EXPECT_EQ(c.midi.format, 0);
    EXPECT_EQ(c.midi.trackCount, 1);
    EXPECT_EQ(
        track(c, 0),
        "0 90 3C 64\n0 91 40 64\n42 90 3C 00\n42 91 40 00\n48 90 3E 64\n90 90 3E 00\n96 FF 2F\n");
}

TEST_F(Pass2Test, ResetMessagesSongGivesItsExactBytes) {
    const Compiled c = compile("P1: ;", {"/RM", "/RS", "/RX"});
    EXPECT_EQ(c.result.status, 0) << c.result.out;
    const std::string expected =
        std::string("MThd\0\0\0\6\0\1\0\1\0\x30", 14) + std::string("MTrk\0\0\0\x24", 8) +
        std::string("\0\xF0\x05\x7E\x7F\x09\x01\xF7", 8) +
        std::string("\x0C\xF0\x0A\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 13) +
        std::string("\x0C\xF0\x08\x43\x10\x4C\x00\x00\x7E\x00\xF7", 11) +
        std::string("\0\xFF\x2F\0", 4);
    EXPECT_EQ(dir.read("song.MID"), expected);
}

TEST_F(Pass2Test, ResolutionGoesIntoTheHeader) {
    const Compiled c = compile("P1: c4;", {"/D480"});
    EXPECT_EQ(c.midi.division, 480);
    EXPECT_EQ(track(c, 1), "0 90 3C 64\n420 90 3C 00\n480 FF 2F\n");
}

// Late note-offs of two parts share an internal track; each part's track ends
// after its own last event.
TEST_F(Pass2Test, LateNoteOffsEndEachPartsTrack) {
    const Compiled c = compile("P: Q+60 c4 , Q+60 d4;");
    EXPECT_EQ(c.result.status, 0) << c.result.out;
    EXPECT_EQ(track(c, 1), "0 90 3C 64\n60 90 3C 00\n60 FF 2F\n");
    EXPECT_EQ(track(c, 2), "0 91 3E 64\n60 91 3E 00\n60 FF 2F\n");
}

// A part made only of chords has nothing in its own stream; its track still
// ends after its rests.
TEST_F(Pass2Test, ChordPartEndsAfterItsRests) {
    for (const char* format : {"/F1", "/F0"}) {
        const Compiled c = compile("P: \\(ceg)4 r4;", {format});
        EXPECT_EQ(c.result.status, 0) << c.result.out;
        EXPECT_EQ(track(c, c.midi.format == 1 ? 1 : 0),
                  "0 90 3C 64\n0 90 40 64\n0 90 43 64\n42 90 3C 00\n42 90 40 00\n42 90 43 00\n"
                  "96 FF 2F\n")
            << format;
    }
}

TEST_F(Pass2Test, ErrorInPass2EndsWithStatus2AndNoFile) {
    const Compiled c = compile("P: \\T0 c;");
    EXPECT_EQ(c.result.status, 2);
    EXPECT_NE(c.result.out.find("[Error 017] 32トラックまでです\n"), std::string::npos);
    EXPECT_FALSE(c.hasMidi);
}

TEST_F(Pass2Test, IgnoredErrorsStillWriteTheFile) {
    const Compiled c = compile("P: \\T0 c;", {"/IE"});
    EXPECT_EQ(c.result.status, 0);
    EXPECT_EQ(track(c, 1), "0 90 3C 64\n42 90 3C 00\n48 FF 2F\n");
}

TEST_F(Pass2Test, StepWarningKeepsStatus0) {
    const Compiled c = compile("P: c4 d4 , e4 f4 g4;");
    EXPECT_EQ(c.result.status, 0);
    EXPECT_NE(c.result.out.find("[Warning 001] ステップがずれています:\n1:96 / 2:144\n"),
              std::string::npos);
    EXPECT_EQ(c.midi.trackCount, 3);
}

}  // namespace

namespace {

TEST(Pass2OutputTest, OutputThatCannotBeWrittenIsNotAnnouncedAsFinished) {
    ScratchDir dir;
    dir.write("song.mml", "P1: c4;");
    ASSERT_EQ(::symlink("/dev/full", dir.file("out.mid").c_str()), 0);
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"song.mml", "out.mid"}, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(
        r.out.find("\n" + dir.file("out.mid") + "\n[Error 055] MIDIファイルに書き込めません\n"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("MIDIデータ完成！"), std::string::npos);
    EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
    EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
}

}  // namespace

// A number is only known to end at the character after it, which at a line end
// is already the next line's marker: the report still names and shows the line
// the number stands on, with its last digit highlighted, whether the source's
// lines end with "\r\n" or a bare line feed.
TEST_F(Pass2Test, ErrorOnTheLastNumberOfALineNamesThatLine) {
    for (const std::string end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : "CRLF");
        const Compiled c = compile("P1: c4" + end + "  d4 o12" + end + end + "e4;" + end);
        const std::string report = dir.path() + "/song.mml(2)\n  d4 o1\033[45m2\033[0m\n" +
                                   "[Error 020] 数値が範囲外です\n";
        EXPECT_NE(c.result.out.find(report), std::string::npos) << c.result.out;
    }
}

// The progress line of pass 2 shows each statement of the source once: a
// jump back reads statements again without showing their letters again, so
// jumps of 32767 turns over thirty statements print a line, not megabytes.
TEST_F(Pass2Test, JumpsShowEachStatementOnce) {
    const Compiled played = compile("A: top;\nP1: c;\nJ: 3, top;\nP1: d;\n");
    EXPECT_EQ(played.result.status, 0) << played.result.out;
    EXPECT_NE(played.result.out.find("\n解読中...\nAPJP\n"), std::string::npos)
        << played.result.out;
    std::string notes;
    for (int time = 0; time < 5 * 48; time += 48) {
        const std::string key = time < 4 * 48 ? "3C" : "3E";
        notes += std::to_string(time) + " 90 " + key + " 64\n" + std::to_string(time + 42) +
                 " 90 " + key + " 00\n";
    }
    EXPECT_EQ(track(played, 1), notes + "240 FF 2F\n");

    std::string endless = "A: top;\n";
    for (int i = 0; i < 30; ++i) {
        endless += "J: 32767, top;\n";
    }
    const Compiled stopped = compile(endless + "P1: c;\n");
    EXPECT_EQ(stopped.result.status, 255);
    const std::string& out = stopped.result.out;
    const std::size_t from = out.find("\n解読中...\n");
    ASSERT_NE(from, std::string::npos) << out;
    const std::string letters = out.substr(from + 14, out.find('\n', from + 14) - from - 14);
    EXPECT_TRUE(letters.size() <= 31 && letters.find_first_not_of('J', 1) == std::string::npos &&
                letters.front() == 'A')
        << letters;
    EXPECT_NE(out.find("[Error 054] 展開したMMLが大きすぎます\n"), std::string::npos) << out;
}
