// The converter as a whole program: its command line, the overwrite prompt,
// the work file and the converted text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string Banner = "TevMML to ZarvoMML Converter << RIDOREVAV >> Version 0.00\n";
const std::string Usage =
    "USAGE: ZARVOIZE SourceFileName DestinationFileName\n"
    "Refer to ZARVOIZE.DOC for further information.\n";
const std::string Parameter =
    "\x1E\x1C"
    "パラメータが変だ\n";
const std::string Prompt = "変換先ファイルが既に存在します。上書きしますか？[Yes/No] >";
const std::string TemporaryFailure = "テンポラリファイルをオープンできません\n";
const std::string TemporaryName = "ZARVORC0.TMP";

e2e::RunResult zarvoize(const ScratchDir& dir, const std::vector<std::string>& args,
                        const std::string& input = "", const std::vector<std::string>& env = {}) {
    return e2e::run(ZARVOIZE_BINARY, args, dir.path(), input, env);
}

std::string converted(const std::string& destination, const std::string& kinds = "P") {
    return Banner + "Step 1 -> " + kinds + "\nStep 2 -> " + kinds + "\nCreated " + destination +
           "\n";
}

}  // namespace

TEST(Zarvoize, ConvertsTheExamples) {
    ScratchDir dir;
    dir.write("song.mml",
              "T tempo:120;\r\n"
              "P1 :o4 l8 cde @0 v100, o3 @3 c;\r\n"
              "P:@83 c4 d4 @0 e4;\r\n"
              "P:,,,,,,,,,@D3 @D5R8;\r\n"
              "M:3,o5c;\r\n"
              "M:4,o5c;\r\n"
              "P:M4,,,,\r\n"
              "  M3;\r\n"
              "x:dropped;\r\n");
    const e2e::RunResult result = zarvoize(dir, {"song", "out"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, Banner +
                              "Step 1 -> TPPPMMPX#x\n"
                              "Step 2 -> TPPPMMP\n"
                              "Created out.mml\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(dir.read("out.mml"),
              "C:T:120;\r\n"
              "P:o3 l8 cde @7 v72, o2 @3 c;\r\n"
              "P:*Ch(10) O2C/4 O2C/4 *Ch(1)@7O3 e4;\r\n"
              "P:,,,,,,,,,\\Z(Z)\\(O2C/O2D/)0 \\(O2C/O3C#)8;\r\n"
              "M:3,o5c;\r\n"
              "M:4,o4c;\r\n"
              "P:M4,,,,\r\n"
              "  M3;\r\n"
              "\r\n");
    EXPECT_FALSE(dir.exists(TemporaryName));
}

// Names are used as given, directories and all: a song in another directory
// is read from there, never a file of the same name in the current one.
TEST(Zarvoize, FileNamesAreUsedAsGiven) {
    struct Case {
        std::vector<std::string> args;  // "@" stands for the directory's path
        std::string destination;        // as the program names it
    };
    const Case cases[] = {
        {{"songs/song.mml", "new.mml"}, "new.mml"},
        {{"songs/song", "out/x"}, "out/x.mml"},
        {{"./songs/song.mml", "songs/../out/x.txt"}, "songs/../out/x.txt"},
        {{"@/songs/song.mml", "@/out/abs"}, "@/out/abs.mml"},
        {{"-q", "songs/song", "a.std", "out.txt", "b.MFF"}, "out.txt"},
        {{"song.mml", "song.MID", "out.mml", "/X"}, "out.mml"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("song.mml", "P:o4c;");
        ASSERT_EQ(::mkdir(dir.file("songs").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
        dir.write("songs/song.mml", "P:o4d;");
        auto expand = [&](std::string text) {
            if (text.starts_with("@")) {
                text.replace(0, 1, dir.path());
            }
            return text;
        };
        std::vector<std::string> args;
        for (const std::string& a : c.args) {
            args.push_back(expand(a));
        }
        const std::string destination = expand(c.destination);
        SCOPED_TRACE(destination);
        const e2e::RunResult result = zarvoize(dir, args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, converted(destination));
        const std::string source = c.args[0] == "song.mml" ? "c" : "d";
        EXPECT_EQ(
            dir.read(c.destination.starts_with("@") ? c.destination.substr(2) : c.destination),
            "P:o3" + source + ";");
        EXPECT_FALSE(dir.exists(TemporaryName));
    }
}

TEST(Zarvoize, CommandLineFailures) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{}, Banner + Usage},
        {{"/X", "a.mid"}, Banner + Usage},
        {{"song"}, Banner + Parameter + Usage},
        // A word that starts with '/' and holds a further '/' is a name.
        {{"/abs/dir/song.mml", "out"},
         Banner + "MMLファイルをオープンできません:/abs/dir/song.mml\n"},
        {{"songs/song", "out"}, Banner + "MMLファイルをオープンできません:songs/song.mml\n"},
        // A backslash is a letter of the name, as in zarvo.
        {{"a:\\dir\\song.mml", "out"},
         Banner + "MMLファイルをオープンできません:a:\\dir\\song.mml\n"},
        // A name that ends in a directory names no file.
        {{"song", "here/"}, Banner + "MMLファイルをオープンできません:here/\n"},
        {{"./", "out"}, Banner + "MMLファイルをオープンできません:./\n"},
        {{"song", "here/.."}, Banner + "MMLファイルをオープンできません:here/..\n"},
        {{"song", "nodir/out"}, Banner + "MMLファイルをオープンできません:nodir/out.mml\n"},
        {{"song", "out", "third"}, Banner + Parameter},
        {{"SONG.MML", "song.mml"}, Banner + "変換元ファイルと変換先ファイルの名前が同じです\n"},
        {{"song", "Song.mml"}, Banner + "変換元ファイルと変換先ファイルの名前が同じです\n"},
        {{"nosuch", "out"}, Banner + "MMLファイルをオープンできません:nosuch.mml\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("song.mml", "P:c;");
        const e2e::RunResult result = zarvoize(dir, c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_FALSE(dir.exists("out.mml"));
        EXPECT_FALSE(dir.exists(TemporaryName));
    }
}

TEST(Zarvoize, OverwritePromptWaitsForYesOrNo) {
    struct Case {
        std::string input;
        int status;
        std::string answer;
    };
    const Case cases[] = {
        {"xq\nY", 0, "Y"}, {"y", 0, "Y"}, {"a n", 2, "N"},
        {"N", 2, "N"},     {"", 2, "N"},  {"abc", 2, "N"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("song.mml", "P:o4c;");
        dir.write("out.mml", "old");
        const e2e::RunResult result = zarvoize(dir, {"song", "out"}, c.input);
        EXPECT_EQ(result.status, c.status) << "input " << c.input;
        if (c.status == 0) {
            EXPECT_EQ(result.out,
                      Banner + Prompt + "Y\n" + converted("out.mml").substr(Banner.size()));
            EXPECT_EQ(dir.read("out.mml"), "P:o3c;");
        } else {
            EXPECT_EQ(result.out, Banner + Prompt + "N\n");
            EXPECT_EQ(dir.read("out.mml"), "old");
        }
    }
}

TEST(Zarvoize, ExistingDestinationIsMatchedIgnoringCase) {
    ScratchDir dir;
    dir.write("song.mml", "P:o4c;");
    dir.write("OUT.MML", "old");
    const e2e::RunResult result = zarvoize(dir, {"song", "out"}, "y");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(dir.read("OUT.MML"), "P:o3c;");
    EXPECT_FALSE(dir.exists("out.mml"));
}

TEST(Zarvoize, DestinationThatCannotBeCreated) {
    ScratchDir dir;
    dir.write("song.mml", "P:c;");
    ASSERT_EQ(::mkdir(dir.file("out.mml").c_str(), 0755), 0);
    const e2e::RunResult result = zarvoize(dir, {"song", "out"}, "y");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, Banner + Prompt + "Y\nMMLファイルをオープンできません:out.mml\n");
    EXPECT_FALSE(dir.exists(TemporaryName));
}

// The work file is never opened through a symbolic link; one planted where
// the work file belongs shows which directory the program uses.
TEST(Zarvoize, WorkFileDirectoryAndPlantedLinks) {
    struct Case {
        std::vector<std::string> env;
        std::string workSubdirectory;  // "" for the current directory
    };
    const Case cases[] = {
        {{"TMP=@/work"}, "work"},
        {{"TMP=@/work/"}, "work"},
        {{"TMP=", "TEMP=@/work"}, "work"},
        {{"TMP=", "TEMP="}, ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("song.mml", "P:c;");
        dir.write("victim", "keep");
        std::string work = dir.path();
        if (!c.workSubdirectory.empty()) {
            work += "/" + c.workSubdirectory;
            ASSERT_EQ(::mkdir(work.c_str(), 0700), 0);
        }
        ASSERT_EQ(::symlink(dir.file("victim").c_str(), (work + "/" + TemporaryName).c_str()), 0);
        std::vector<std::string> env;
        for (std::string entry : c.env) {
            if (const auto at = entry.find('@'); at != std::string::npos) {
                entry.replace(at, 1, dir.path());
            }
            env.push_back(entry);
        }
        const e2e::RunResult result = zarvoize(dir, {"song", "out"}, "", env);
        // The link under the name the MS-DOS program used is not in the way,
        // and neither followed nor changed.
        EXPECT_EQ(result.status, 0) << c.env.front() << result.out;
        EXPECT_EQ(dir.read("victim"), "keep");
        EXPECT_TRUE(std::filesystem::is_symlink(work + "/" + TemporaryName));
        EXPECT_EQ(dir.read("out.mml"), "P:c;");
        EXPECT_EQ(e2e::directoryEntries(dir.path()),
                  (std::set<std::string>{
                      "song.mml", "victim", "out.mml",
                      c.workSubdirectory.empty() ? TemporaryName : c.workSubdirectory}));
    }
}

TEST(Zarvoize, WorkFileInMissingDirectory) {
    ScratchDir dir;
    dir.write("song.mml", "P:c;");
    const e2e::RunResult result =
        zarvoize(dir, {"song", "out"}, "", {"TMP=" + dir.path() + "/missing"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, Banner + TemporaryFailure);
}

TEST(Zarvoize, WorkFileInTmpIsRemoved) {
    ScratchDir dir;
    dir.write("song.mml", "P:c;");
    const std::string work = dir.path() + "/work";
    ASSERT_EQ(::mkdir(work.c_str(), 0700), 0);
    const e2e::RunResult result = zarvoize(dir, {"song", "out"}, "", {"TMP=" + work});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(::access((work + "/" + TemporaryName).c_str(), F_OK), -1);
    EXPECT_FALSE(dir.exists(TemporaryName));
}

// What the converter writes must be a source that zarvo compiles without an
// error, the channel changes it writes for drum voices (`*Ch(n)`) included.
TEST(Zarvoize, ConvertedSourcesCompileWithZarvo) {
    const char* const sources[] = {
        "P:o4 l8 cde @0 v100, o3 @3 c;\r\n",
        "P:,,,,,,,,,@D3 @D5R8;\r\n",
        "M:3,o5c;\r\nM:4,o5c;\r\nP:M4,,,,\r\n  M3;\r\n",
        "P:,,,o4 V15 @V2 c, @4 o4 @2 c;\r\n",
        "P:v63 v64 v100 @P64 c4 @<c @>3 d;\r\n",
        "P:@83 c4 d4 @0 e4;\r\n",
        "M:1,@84 c;\r\nP:,M1 @1 c;\r\n",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        ScratchDir dir;
        dir.write("tev.mml", source);
        ASSERT_EQ(zarvoize(dir, {"tev", "song"}).status, 0);
        const e2e::RunResult compiled = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
        EXPECT_EQ(compiled.status, 0) << compiled.out;
        EXPECT_EQ(compiled.out.find("[Error"), std::string::npos) << compiled.out;
        EXPECT_EQ(compiled.out.find("[Warning 008]"), std::string::npos) << compiled.out;
        const e2e::MidiFile midi = e2e::decodeMidi(dir.read("song.MID"));
        EXPECT_TRUE(midi.ok) << midi.error;
        EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
    }
}

// A strike without R takes no time in Tev, so its chord must be written with
// the zero length; with the default length it would push every later strike
// of the rhythm part back and the part would end after the others.
TEST(Zarvoize, RhythmStrikesWithoutRTakeNoTime) {
    struct Case {
        const char* source;
        const char* events;
    };
    const Case cases[] = {
        {"P:r4,,,,,,,,,l4 @D1 @D2r8 @D1 @D2r8;\r\n",
         "0 99 24 64\n0 99 24 00\n0 99 26 64\n21 99 26 00\n"
         "24 99 24 64\n24 99 24 00\n24 99 26 64\n45 99 26 00\n48 FF 2F\n"},
        // The strike that ends the part adds nothing to its length.
        {"P:r8,,,,,,,,,l4 @D2r8 @D3;\r\n",
         "0 99 26 64\n21 99 26 00\n24 99 24 64\n24 99 24 00\n24 99 26 64\n"
         "24 99 26 00\n24 FF 2F\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ScratchDir dir;
        dir.write("tev.mml", c.source);
        ASSERT_EQ(zarvoize(dir, {"tev", "song"}).status, 0);
        const e2e::RunResult compiled = e2e::run(ZARVO_BINARY, {"/F0", "song.mml"}, dir.path());
        EXPECT_EQ(compiled.status, 0) << compiled.out;
        // The step check would report the rhythm part running behind the rest.
        EXPECT_EQ(compiled.out.find("[Warning"), std::string::npos) << compiled.out;
        const e2e::MidiFile midi = e2e::decodeMidi(dir.read("song.MID"));
        ASSERT_TRUE(midi.ok) << midi.error;
        ASSERT_EQ(midi.tracks.size(), 1U);
        EXPECT_EQ(e2e::dumpTrack(midi.tracks[0]), c.events) << dir.read("song.mml");
        EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
    }
}

// A second run that waits for the work file's lock must find the name gone
// once it gets the lock, or it would work in a file that the first run
// deletes under it. The first run is held in the middle of its work by a
// full console pipe while this test waits for the lock as such a run would.
TEST(Zarvoize, WorkFileHasNoNameWhileItIsUsed) {
    ScratchDir dir;
    // More progress letters than the console's buffer and the pipe hold
    // together.
    std::string source;
    for (int i = 0; i < 200000; ++i) {
        source += "A:;";
    }
    dir.write("song.mml", source);
    int console[2];
    ASSERT_EQ(::pipe(console), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(console[1], STDOUT_FILENO);
        ::close(console[0]);
        ::close(console[1]);
        if (::chdir(dir.path().c_str()) != 0 || ::setenv("TMP", dir.path().c_str(), 1) != 0) {
            ::_exit(127);
        }
        ::execl(ZARVOIZE_BINARY, ZARVOIZE_BINARY, "song", "out", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(console[1]);
    // The first letters of step 1 come after the work file is open, and the
    // rest of the output does not fit into the pipe: the converter waits
    // here with its work file open.
    std::string out;
    char buffer[4096];
    while (out.find("Step 1 -> A") == std::string::npos) {
        const ssize_t got = ::read(console[0], buffer, 1);
        ASSERT_GT(got, 0);
        out.append(buffer, static_cast<std::size_t>(got));
    }
    const std::set<std::string> whileRunning = e2e::directoryEntries(dir.path());
    ssize_t got;
    while ((got = ::read(console[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(console[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Only the destination's own temporary may stand beside the source.
    for (const std::string& name : whileRunning) {
        EXPECT_TRUE(name == "song.mml" || name.starts_with(".out.mml.")) << name;
    }
    EXPECT_EQ(e2e::directoryEntries(dir.path()), (std::set<std::string>{"song.mml", "out.mml"}));
    EXPECT_EQ(out.substr(out.size() - 17), "\nCreated out.mml\n");
}

// The bundled Tev example converts and the result compiles cleanly.
TEST(Zarvoize, BundledTevExampleConvertsAndCompiles) {
    ScratchDir dir;
    std::ifstream in(std::string(ZARVO_SOURCE_DIR) + "/examples/tev_song.mml", std::ios::binary);
    ASSERT_TRUE(in.good());
    dir.write("tev_song.mml", std::string(std::istreambuf_iterator<char>(in), {}));
    const e2e::RunResult converted = zarvoize(dir, {"tev_song.mml", "converted.mml"});
    EXPECT_EQ(converted.status, 0) << converted.out;
    EXPECT_EQ(dir.read("converted.mml").find("@0"), std::string::npos);
    const e2e::RunResult compiled = e2e::run(ZARVO_BINARY, {"converted.mml"}, dir.path());
    EXPECT_EQ(compiled.status, 0) << compiled.out;
    EXPECT_EQ(compiled.out.find("[Error"), std::string::npos) << compiled.out;
    EXPECT_EQ(compiled.out.find("[Warning"), std::string::npos) << compiled.out;
    const e2e::MidiFile midi = e2e::decodeMidi(dir.read("converted.MID"));
    EXPECT_TRUE(midi.ok) << midi.error;
    EXPECT_EQ(midi.trackCount, 3);
    EXPECT_TRUE(e2e::midicsvReads(dir.file("converted.MID")));
}

namespace {

// Macros 0 to last - 1, each unknown letter x followed by calls of the next
// macro, the last one only x, and a part statement that calls macro 0.
std::string macroChain(int last, int calls, const std::string& body = "x") {
    std::string source;
    for (int n = 0; n < last; ++n) {
        source += "M:" + std::to_string(n) + "," + body;
        for (int call = 0; call < calls; ++call) {
            source += "M" + std::to_string(n + 1);
        }
        source += ";\n";
    }
    return source + "M:" + std::to_string(last) + "," + body + ";\nP:M0;\n";
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++found;
    }
    return found;
}

}  // namespace

// Every dry run of a macro body reports its unknown commands again, so a few
// hundred bytes of macros can ask for millions of reports: the first 1,000
// are shown, then the number of the rest. A conversion with reports is
// written but does not end with status 0.
TEST(Zarvoize, ReportsAreCappedAndSetTheStatus) {
    struct Case {
        std::string source;
        long reports;  // made in both steps together, shown or not
    };
    // Seven levels of ten calls: the part statement's call makes
    // 1 + 10 + ... + 10^7 dry runs of a body with x in step 1; step 2
    // translates each of the eight bodies once, and a call there finds the
    // macro it names not yet defined in the step's text.
    long chainReports = 0;
    for (long level = 1; level <= 10'000'000; level *= 10) {
        chainReports += level;
    }
    const Case cases[] = {
        {"P:w c;\n", 1},
        {macroChain(7, 10), chainReports + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.substr(0, 40));
        ScratchDir dir;
        dir.write("tev.mml", c.source);
        const e2e::RunResult result = zarvoize(dir, {"tev", "out"});
        EXPECT_EQ(result.status, 3);
        const long shown = std::min(c.reports, 1000L);
        EXPECT_EQ(occurrences(result.out, "」：未知の命令です\n"), static_cast<std::size_t>(shown));
        const std::string tail = c.reports > 1000 ? "\n以降の" + std::to_string(c.reports - 1000) +
                                                        "件のメッセージは表示を省略しました\n"
                                                  : "";
        EXPECT_TRUE(result.out.ends_with(tail + "\nCreated out.mml\n"))
            << result.out.substr(result.out.size() - std::min<std::size_t>(result.out.size(), 300));
        std::string expected = c.source;
        std::erase_if(expected, [](char ch) { return ch == 'w' || ch == 'x'; });
        EXPECT_EQ(dir.read("out.mml"), expected);
    }
}

// Chains of macros whose dry runs would read without end (twelve calls over
// sixteen levels) stop once they have read far more than any real source
// needs: the conversion fails with a message of its own and writes nothing.
TEST(Zarvoize, DryRunsWithoutEndStop) {
    ScratchDir dir;
    dir.write("tev.mml", macroChain(19, 12, "c"));
    const e2e::RunResult result = zarvoize(dir, {"tev", "out"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              Banner + "Step 1 -> " + std::string(20, 'M') + "P\nマクロの展開が大きすぎます\n");
    EXPECT_EQ(e2e::directoryEntries(dir.path()), std::set<std::string>{"tev.mml"});
}

namespace {

// A source that is no regular file is read to its end first, and converts
// as the same text in a file does.
TEST(Zarvoize, AFifoSourceConvertsAsAFileDoes) {
    ScratchDir dir;
    std::string tev;
    for (int i = 0; i < 5000; ++i) {
        tev += "M:1,o5 c @83 d;\nP: o4 l8 cdefgab>c< @3 v12 M1 r4;\n";
    }
    dir.write("file.mml", tev);
    ASSERT_EQ(::mkfifo(dir.file("fifo.mml").c_str(), 0600), 0);
    const e2e::RunResult fromFile = zarvoize(dir, {"file.mml", "a.mml"});
    ASSERT_EQ(fromFile.status, 0) << fromFile.out;
    std::thread writer([&] { std::ofstream(dir.file("fifo.mml"), std::ios::binary) << tev; });
    const e2e::RunResult fromFifo = zarvoize(dir, {"fifo.mml", "b.mml"});
    writer.join();
    EXPECT_EQ(fromFifo.status, 0) << fromFifo.out;
    EXPECT_TRUE(dir.read("a.mml") == dir.read("b.mml"));
    EXPECT_EQ(fromFifo.out.substr(fromFifo.out.size() - 15), "\nCreated b.mml\n");
    EXPECT_EQ(e2e::directoryEntries(dir.path()),
              (std::set<std::string>{"a.mml", "b.mml", "fifo.mml", "file.mml"}));
}

}  // namespace
