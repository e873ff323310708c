// Runs that write no file (--check) and runs through the standard streams
// ("-" as the source or the output), as a shell pipeline uses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string OneNote = "P1: c4;\n";
const std::string OneNoteTrack = "0 90 3C 64\n42 90 3C 00\n48 FF 2F\n";
const std::string Banner = "\033[0mMML→SMF CONVERTER \033[33mZarvo\033[0m Version 1.01\n";
const std::string Finished = "MIDIデータ完成！\n";

e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args,
                     const std::string& input = "") {
    return e2e::run(ZARVO_BINARY, args, dir, input);
}

// The part track of a one-track-plus-conductor file, or why it is not one;
// midicsv reads it first.
std::string partTrackOf(const ScratchDir& dir, const std::string& name) {
    if (!e2e::midicsvReads(dir.file(name))) {
        return "midicsv rejects " + name;
    }
    const e2e::MidiFile midi = e2e::decodeMidi(dir.read(name));
    if (!midi.ok || midi.trackCount != 2) {
        return "not a two-track file: " + name;
    }
    return e2e::dumpTrack(midi.tracks[1]);
}

}  // namespace

// --check runs both passes and the writer's checks, reports as a real run does
// and ends with its status, but leaves no file (and an old one untouched).
TEST(CheckOnly, ReportsAndStatusOfARealRunWithoutAFile) {
    struct Case {
        std::string song;
        int status;
    };
    const Case cases[] = {
        {OneNote, 0},
        {"P1: c4 ` d;\n", 0},         // a warning
        {"M: 900, c;\nP1: c;\n", 1},  // pass 1 fails
        {"P1: c4 @300 d;\n", 2},      // pass 2 fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        for (const std::vector<std::string>& format :
             {std::vector<std::string>{}, {"--message-format=gcc"}, {"--quiet"}}) {
            ScratchDir real;
            real.write("s.mml", c.song);
            std::vector<std::string> args = format;
            args.push_back("s.mml");
            const e2e::RunResult written = zarvo(real.path(), args);

            ScratchDir checked;
            checked.write("s.mml", c.song);
            checked.write("s.MID", "old");
            args.insert(args.begin(), "--check");
            const e2e::RunResult r = zarvo(checked.path(), args);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(written.status, c.status);
            EXPECT_EQ(checked.read("s.MID"), "old");
            EXPECT_EQ(e2e::directoryEntries(checked.path()),
                      (std::set<std::string>{"s.MID", "s.mml"}));
            // The same text up to where the writer would start; a check says
            // nothing of writing and only ends the line of the progress.
            std::string expected = written.out;
            const std::size_t writing = expected.find("\n" + real.file("s.MID"));
            if (writing != std::string::npos) {
                expected = expected.substr(0, writing) + "\n";
            }
            std::string shown = r.out;
            for (std::size_t at; (at = shown.find(checked.path())) != std::string::npos;) {
                shown.replace(at, checked.path().size(), real.path());
            }
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(r.err, written.err);
        }
    }
}

// "-" as the source reads standard input (named "<stdin>" in the reports);
// as the output, the finished file goes to standard output and everything
// the program says goes to standard error.
TEST(StandardStreams, SourceAndOutputThroughThePipes) {
    struct Case {
        std::vector<std::string> args;
        bool sourceOnStdin;
        bool midiOnStdout;
    };
    const Case cases[] = {
        {{"-", "o.mid"}, true, false},
        {{"s.mml", "-"}, false, true},
        {{"-", "-"}, true, true},
        {{"/F1", "-", "/D48", "-"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ScratchDir dir;
        if (!c.sourceOnStdin) {
            dir.write("s.mml", OneNote);
        }
        const e2e::RunResult r = zarvo(dir.path(), c.args, c.sourceOnStdin ? OneNote : "");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const std::string console = c.midiOnStdout ? r.err : r.out;
        const std::string source = c.sourceOnStdin ? "<stdin>" : dir.file("s.mml");
        EXPECT_TRUE(
            console.starts_with((c.midiOnStdout ? Banner : "") + source + "を読み込んでいます..."))
            << console;
        EXPECT_TRUE(console.ends_with(Finished)) << console;
        if (c.midiOnStdout) {
            EXPECT_NE(console.find("<stdout>を書き込んでいます...\n"), std::string::npos);
            dir.write("piped.mid", r.out);
            EXPECT_EQ(partTrackOf(dir, "piped.mid"), OneNoteTrack);
            std::set<std::string> left = e2e::directoryEntries(dir.path());
            left.erase("piped.mid");
            left.erase("s.mml");
            EXPECT_TRUE(left.empty());
        } else {
            EXPECT_EQ(r.err, Banner);
            EXPECT_EQ(partTrackOf(dir, "o.mid"), OneNoteTrack);
        }
    }
}

// A run that fails sends nothing down the pipe: a player never gets half a
// file. Its reports go to standard error, in every format.
TEST(StandardStreams, AFailedRunWritesNothingToStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string report;
        int status;
    };
    const Case cases[] = {
        {{"-", "-"}, "[Error 020] 数値が範囲外です\n", 2},
        {{"--message-format=gcc", "-", "-"}, "<stdin>:1:11: error: [E020] 数値が範囲外です\n", 2},
        {{"--quiet", "-", "-"}, "<stdin>(1)\n", 2},
        // standard input has no name to derive the output's from
        {{"-"}, "[Error 004] ファイル名が指定されていません\n", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ScratchDir dir;
        const e2e::RunResult r = zarvo(dir.path(), c.args, "P1: c4 @300 d;\n");
        EXPECT_EQ(r.status, c.status);
        if (c.status != 255) {
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.out.find(c.report), std::string::npos) << r.out;
        }
        EXPECT_TRUE(e2e::directoryEntries(dir.path()).empty());
    }
}

// --check reads standard input and needs no output: what an editor runs on
// the text it holds.
TEST(StandardStreams, CheckOfStandardInput) {
    ScratchDir dir;
    const e2e::RunResult r =
        zarvo(dir.path(), {"--check", "--message-format=gcc", "-"}, "P1: c;\nP1: c4 @300 d;\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "<stdin>:2:11: error: [E020] 数値が範囲外です\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(e2e::directoryEntries(dir.path()).empty());
}
