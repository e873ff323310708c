// Inputs that once made a failure look like success: sources that are no
// regular file, sources beyond 16 MB, lengths beyond a part's time range and
// sources that ask for millions of reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string OneNoteTrack = "0 90 3C 64\n42 90 3C 00\n48 FF 2F\n";
const std::string Finished = "MIDIデータ完成！";

e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args,
                     const std::string& input = "") {
    return e2e::run(ZARVO_BINARY, args, dir, input);
}

// The part tracks of a written file, or why there are none.
std::vector<std::string> partTracks(const ScratchDir& dir, const std::string& name) {
    const e2e::MidiFile midi = e2e::decodeMidi(dir.read(name));
    if (!midi.ok || !e2e::midicsvReads(dir.file(name))) {
        return {"not a valid file: " + midi.error};
    }
    std::vector<std::string> tracks;
    for (std::size_t t = 1; t < midi.tracks.size(); ++t) {
        tracks.push_back(e2e::dumpTrack(midi.tracks[t]));
    }
    return tracks;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// A pipe as the source (a name ending with a dot has no extension added):
// it is read to its end before it is compiled, not taken for an empty file.
TEST(InputFaults, PipeAsSource) {
    ScratchDir dir;
    const e2e::RunResult r = zarvo(dir.path(), {"/dev/stdin.", "out.mid"}, "P1: c;\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(partTracks(dir, "out.mid"), std::vector<std::string>{OneNoteTrack});
    EXPECT_EQ(e2e::directoryEntries(dir.path()), std::set<std::string>{"out.mid"});
}

// An include that is a FIFO is read whole as well, while its writer writes.
TEST(InputFaults, FifoAsInclude) {
    ScratchDir dir;
    dir.write("song.mml", "N:part.mml;\nP: ,c;\n");
    ASSERT_EQ(::mkfifo(dir.file("part.mml").c_str(), 0600), 0);
    std::thread writer([&dir] {
        std::ofstream fifo(dir.file("part.mml"), std::ios::binary);
        fifo << "P1: c;\n";
    });
    const e2e::RunResult r = zarvo(dir.path(), {"song"});
    writer.join();
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> tracks = partTracks(dir, "song.MID");
    EXPECT_EQ(tracks,
              (std::vector<std::string>{OneNoteTrack, "0 91 3C 64\n42 91 3C 00\n48 FF 2F\n"}));
    EXPECT_EQ(e2e::directoryEntries(dir.path()),
              (std::set<std::string>{"part.mml", "song.MID", "song.mml"}));
}

// A fault in a FIFO's text, reported for an editor: the FIFO is not opened
// again for its line (that would wait for a writer that has gone), so the
// report keeps the song's place.
TEST(InputFaults, FaultInAFifoIncludeForAnEditor) {
    ScratchDir dir;
    dir.write("song.mml", "N:part.mml;\n");
    ASSERT_EQ(::mkfifo(dir.file("part.mml").c_str(), 0600), 0);
    std::thread writer([&dir] {
        std::ofstream fifo(dir.file("part.mml"), std::ios::binary);
        fifo << "P1: c V300;\n";
    });
    const e2e::RunResult r = zarvo(dir.path(), {"--check", "--message-format=gcc", "song.mml"});
    writer.join();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind(dir.file("song.mml") + ":1:", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("error: [E020]"), std::string::npos) << r.out;
}

// An endless input fails with a message when its copy cannot grow further
// (here the file size limit; elsewhere the 2 GB a stream can hold).
TEST(InputFaults, EndlessSourceFailsWithAMessage) {
    ScratchDir dir;
    const e2e::RunResult r = e2e::run("/bin/sh",
                                      {"-c", "trap '' XFSZ; ulimit -f 2048 && exec " +
                                                 std::string(ZARVO_BINARY) + " /dev/zero. out.mid"},
                                      dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out,
              "[Error 016] テンポラリファイルに書き込めません\n/dev/zeroを読み込んでいます...");
    EXPECT_TRUE(e2e::directoryEntries(dir.path()).empty());
}

// Sources of a few hundred bytes that expand without end: pass 1 stops at its
// bound on the work file (well below the file size limit the shell sets
// here, so nothing beyond the bound was written), pass 2 at its bound on what
// repeats and jumps read again; each is error 54 with status 255 and leaves
// nothing behind.
TEST(InputFaults, ExpansionWithoutEndStopsAtItsBound) {
    std::string fanOut;
    for (int i = 1; i < 15; ++i) {
        fanOut += "M: " + std::to_string(i) + ",";
        for (int call = 0; call < 16; ++call) {
            fanOut += " M" + std::to_string(i + 1);
        }
        fanOut += ";\n";
    }
    fanOut += "M: 15, cdefgab;\nP1: M1;\n";
    std::string jumps = "A: top;\nP1: |" + std::string(600, 'l') + "|2;\n";
    for (int i = 0; i < 30; ++i) {
        jumps += "J: 32767, top;\n";
    }
    jumps += "P1: c;\n";
    struct Case {
        std::string source;
        std::string excerpt;
    };
    const Case cases[] = {
        {fanOut, "(16)\nP1: M\033[45m1\033[0m;\n"},
        {jumps, "(4)\nJ: 32767, to\033[45mp\033[0m;\n"},
        {"P1: |" + std::string(3000, 'l') + "|32767 c;\n",
         "(1)\n" + std::string(78, 'l') + "\033[45m|\n\033[0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.substr(0, 80));
        ScratchDir dir;
        dir.write("song.mml", c.source);
        const e2e::RunResult r = e2e::run(
            "/bin/sh",
            {"-c", "trap '' XFSZ; ulimit -f 40000 && exec " + std::string(ZARVO_BINARY) + " song"},
            dir.path());
        EXPECT_EQ(r.status, 255);
        EXPECT_NE(r.out.find(c.excerpt + "[Error 054] 展開したMMLが大きすぎます\n"),
                  std::string::npos)
            << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 500));
        EXPECT_EQ(count(r.out, "[Error "), 1u);
        EXPECT_EQ(e2e::directoryEntries(dir.path()), std::set<std::string>{"song.mml"});
    }
}

// An endless pipe or device brings in no more than its bound: as the source
// it is error 14 and ends the run, as an include it is error 14 in pass 1.
TEST(InputFaults, EndlessInputStopsAtItsBound) {
    ScratchDir dir;
    const e2e::RunResult source = zarvo(dir.path(), {"/dev/zero.", "out.mid"});
    EXPECT_EQ(source.status, 255);
    EXPECT_EQ(source.out,
              "[Error 014] データが多すぎて処理できません\n/dev/zeroを読み込んでいます...");
    EXPECT_TRUE(e2e::directoryEntries(dir.path()).empty());

    dir.write("song.mml", "N:/dev/urandom;\nP1: c;\n");
    const e2e::RunResult include = zarvo(dir.path(), {"song"});
    EXPECT_EQ(include.status, 1);
    EXPECT_NE(include.out.find("(1)\nN:/dev/urandom\033[45m;\033[0m\n"
                               "[Error 014] データが多すぎて処理できません\n"),
              std::string::npos)
        << include.out;
    EXPECT_EQ(e2e::directoryEntries(dir.path()), std::set<std::string>{"song.mml"});
}

// A source of real size fits its bounds many times over: a section of a
// kilobyte played a thousand times, and a large song written out in full.
TEST(InputFaults, RealSongsFitTheExpansionBounds) {
    ScratchDir dir;
    std::string song = "A: top;\nP1: |" + std::string(1000, 'l') + "|100;\nJ: 9, top;\n";
    for (int i = 0; i < 2000; ++i) {
        song +=
            "P1: l16 cdefgab>c< cdefgab>c< cdefgab>c< cdefgab>c< " + std::string(300, 'l') + ";\n";
    }
    dir.write("song.mml", song);
    const e2e::RunResult r = zarvo(dir.path(), {"song"});
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 500));
    const e2e::MidiFile midi = e2e::decodeMidi(dir.read("song.MID"));
    ASSERT_TRUE(midi.ok && e2e::midicsvReads(dir.file("song.MID"))) << midi.error;
    ASSERT_EQ(midi.tracks.size(), 2u);
    std::size_t noteOns = 0;
    for (const e2e::MidiEvent& event : midi.tracks[1]) {
        noteOns += event.bytes.size() == 3 && event.bytes[0] == 0x90 && event.bytes[2] != 0;
    }
    EXPECT_EQ(noteOns, 2000u * 32u);
}

// A source beyond 16 MB is read to its end; a report after that point shows
// its own line.
TEST(InputFaults, SourceBeyondSixteenMegabytes) {
    ScratchDir dir;
    const std::string comment = "C:" + std::string(16 * 1024 * 1024, 'x') + ";\n";
    dir.write("big.mml", comment + "P1: c;\nP1: r h;\n");
    const e2e::RunResult r = zarvo(dir.path(), {"big"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(dir.file("big.MML") +
                         "(3)\nP1: r \033[45mh\033[0m;\n[Warning 008] 変な文字があります:'H'\n"),
              std::string::npos)
        << r.out.substr(0, 2000);
    EXPECT_EQ(partTracks(dir, "big.MID"),
              std::vector<std::string>{"0 90 3C 64\n42 90 3C 00\n96 FF 2F\n"});
}

// A source beyond what a stream can hold (2 GB) is refused, not cut short.
TEST(InputFaults, SourceBeyondTheStreamLimitIsRefused) {
    ScratchDir dir;
    const std::string name = dir.write("huge.mml", "P1: c;\n");
    if (::truncate(name.c_str(), std::int64_t{1} << 31) != 0) {
        GTEST_SKIP() << "no file of 2 GB can be made here";
    }
    const e2e::RunResult r = zarvo(dir.path(), {"huge"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "[Error 014] データが多すぎて処理できません\n" + dir.file("huge.MML") +
                         "を読み込んでいます...");
    EXPECT_EQ(e2e::directoryEntries(dir.path()), std::set<std::string>{"huge.mml"});
}

// A length that a repeat makes grow without end is error 20 on each pass
// once it would leave the time range; the run fails.
TEST(InputFaults, LengthBeyondTheTimeRangeFailsTheRun) {
    struct Case {
        std::vector<std::string> args;
        std::string source;
    };
    const Case cases[] = {
        {{"song"}, "P1: l1 |l.|60 c;\n"},
        {{"song"}, "P1: l1 |l.|38 r r r;\n"},
        {{"/Y2", "song"}, "P:|L.|300\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ScratchDir dir;
        dir.write("song.mml", c.source);
        const e2e::RunResult r = zarvo(dir.path(), c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("[Error 020] 数値が範囲外です\n"), std::string::npos);
        // Nothing wraps: a sanitizer build would say so here.
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(e2e::directoryEntries(dir.path()), std::set<std::string>{"song.mml"});
    }
}

// Beyond 1000 reports only their number is given at the end; a report that
// every pass of a repeat makes again on the same byte is given once. The
// status is what the reports make it.
TEST(InputFaults, ReportFloodIsBounded) {
    std::string lines;
    for (int i = 0; i < 300; ++i) {
        lines += std::string(100, 'j') + "\n";
    }
    std::string calls;
    for (int i = 0; i < 3000; ++i) {
        calls += "M1 ";
    }
    std::string octaves;
    for (int i = 0; i < 5000; ++i) {
        octaves += "o10 ";
    }
    struct Case {
        std::string source;
        std::vector<std::string> options;
        int status;
        std::size_t shown;
        std::string omitted;  // "" when nothing is left out
    };
    const Case cases[] = {
        {"P1: " + lines + "c;\n", {}, 0, 1000, "29000"},
        {"P1: " + octaves + "c;\n", {}, 2, 1000, "4000"},
        // a warning in a macro, from every call
        {"M:1,j;\nP1: " + calls + "c;\n", {}, 0, 1000, "2000"},
        {"P1: |j|30000 c;\n", {}, 0, 1, ""},
        {"P1: |o10|5000 c;\n", {}, 2, 1, ""},
        {"P:|L.|300", {"/Y2"}, 2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.substr(0, 60));
        ScratchDir dir;
        dir.write("song.mml", c.source);
        std::vector<std::string> args = c.options;
        args.push_back("song");
        const e2e::RunResult r = zarvo(dir.path(), args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(count(r.out, "[Warning ") + count(r.out, "[Error "), c.shown);
        if (c.omitted.empty()) {
            EXPECT_EQ(r.out.find("件のエラーと警告は表示を省略しました"), std::string::npos);
        } else {
            EXPECT_NE(r.out.find("\n以降の" + c.omitted + "件のエラーと警告は表示を省略しました\n"),
                      std::string::npos)
                << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 500));
        }
        EXPECT_LT(r.out.size(), 200000u);
    }
}

// The converter holds its texts in memory: a source beyond its limit, or an
// endless one (through a link, as it reads from the current directory only),
// is refused with a message instead of taking the machine's memory.
TEST(InputFaults, ConverterRefusesASourceBeyondItsLimit) {
    ScratchDir dir;
    dir.write("big.mml", "P:" + std::string(16 * 1024 * 1024, 'c') + ";\n");
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.mml").c_str()), 0);
    for (const std::string source : {"big.mml", "zero.mml"}) {
        SCOPED_TRACE(source);
        const e2e::RunResult r = e2e::run(ZARVOIZE_BINARY, {source, "out"}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out,
                  "TevMML to ZarvoMML Converter << RIDOREVAV >> Version 0.00\n"
                  "MMLファイルが大きすぎます:" +
                      source + "\n");
        EXPECT_EQ(e2e::directoryEntries(dir.path()),
                  (std::set<std::string>{"big.mml", "zero.mml"}));
    }
}

}  // namespace
