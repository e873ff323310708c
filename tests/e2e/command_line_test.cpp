// Both programs as a user runs them from a shell: file names of every shape,
// the work directory, closed standard streams and runs side by side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string OneNote = "P1: c4;\n";
// The dump gives a tick, then the event's bytes in hex. The quarter note starts at tick 0 with
// note 3C and velocity 64, is released at 42 and ends the track at 48, so it sounds for 42 of its
// 48 ticks.
const std::string OneNoteTrack = "0 90 3C 64\n42 90 3C 00\n48 FF 2F\n";
// Follows the shown source name with nothing between, so tests build the expected text as name +
// Reading.
const std::string Reading = "を読み込んでいます...";
const std::string WorkFile = "Zartmp01.tmp";
const std::string SameName = "変換元ファイルと変換先ファイルの名前が同じです\n";

e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
    return e2e::run(ZARVO_BINARY, args, dir, "", env);
}

// Gives "" for a file that cannot be opened as well as for an empty one, so a caller cannot tell
// the two apart from the result.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The one-note song's part track, or the reason why the file is not it.
std::string oneNoteTrackOf(const std::string& path) {
    // midicsv judges the file first, independently of the decoder used below. A failure comes back
    // as text, so the caller's EXPECT_EQ against a track dump prints the reason instead of a bare
    // mismatch.
    if (!e2e::midicsvReads(path)) {
        return "midicsv rejects " + path;
    }
    e2e::MidiFile midi = e2e::decodeMidi(fileBytes(path));
    // The count is checked before tracks[1] is read. The part is the second track; the first holds
    // what belongs to the whole song, such as the tempo.
    if (!midi.ok || midi.trackCount != 2) {
        return "not a two-track file: " + path;
    }
    return e2e::dumpTrack(midi.tracks[1]);
}

// Runs a program with some of its standard streams closed (not redirected):
// the files it opens then get those numbers. The rest go to /dev/null.
int runWithClosedStreams(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& dir, bool closeInput, bool closeOutput) {
    // The lambda sets up descriptors, directory and environment for the program, and returns false
    // when that setup fails.
    return e2e::runPrepared(binary, args, [&] {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::close(null);
        // Closing comes after all three streams are on /dev/null, or dup2 would open them again.
        // An open takes the lowest free number, so with 0 closed the next file opened becomes
        // descriptor 0.
        if (closeInput) {
            ::close(0);
        }
        // With only 1 closed, the first file the program opens could become its standard output
        // and receive the console text.
        if (closeOutput) {
            ::close(1);
        }
        if (::chdir(dir.c_str()) != 0) {
            return false;
        }
        ::setenv("TMP", dir.c_str(), 1);
        ::setenv("TEMP", dir.c_str(), 1);
        return true;
    });
}

}  // namespace

TEST(CommandLine, SourceAndOutputNamesOfEveryShape) {
    struct Case {
        std::string sourceOnDisk;       // relative to the temporary directory
        std::vector<std::string> args;  // "@" stands for the directory's path
        std::string cwd;                // relative to it
        std::string shownSource;        // the name in the reading message, after "@/"
        std::string output;             // relative to the directory
    };
    // A name without extension is shown with ".MML" but finds "song.mml" on disk whatever the
    // letter case; a closing dot, as in "noext.", keeps the extension off. The default output
    // replaces only the last extension (a.b.c.mml gives a.b.c.MID) and lands beside the source,
    // while a given output is relative to the current directory: from "other", "../sub/s" writes
    // sub/s.MID, but "x.mid" writes other/x.mid. A MIDI extension marks the output even when it
    // comes before the source.
    const Case cases[] = {
        {"my song.mml", {"my song"}, "", "my song.MML", "my song.MID"},
        {"ソング.mml", {"ソング"}, "", "ソング.MML", "ソング.MID"},
        {"a.b.c.mml", {"a.b.c.mml"}, "", "a.b.c.mml", "a.b.c.MID"},
        {"noext", {"noext."}, "", "noext", "noext.MID"},
        {"Song.MML", {"sONG"}, "", "sONG.MML", "sONG.MID"},
        {"sub/Song.mml", {"../sub/song"}, "other", "sub/song.MML", "sub/song.MID"},
        {"sub/s.mml", {"@/sub/deep/../s.mml"}, "other", "sub/s.mml", "sub/s.MID"},
        {"sub/s.mml", {"../sub/s", "x.mid"}, "other", "sub/s.MML", "other/x.mid"},
        {"s.mml", {"s", "OUT.MID"}, "", "s.MML", "OUT.MID"},
        {"s.mml", {"s", "o.std"}, "", "s.MML", "o.std"},
        {"s.mml", {"s", "o.midi"}, "", "s.MML", "o.midi"},
        {"s.mml", {"O.MiDi", "s"}, "", "s.MML", "O.MiDi"},
        {"s.mml", {"o.mff", "/F1", "s"}, "", "s.MML", "o.mff"},
        {"s.mml", {"s", "sub/deep/o.mid"}, "", "s.MML", "sub/deep/o.mid"},
        {"-x.mml", {"--", "-x"}, "", "-x.MML", "-x.MID"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh directory, so an output left by one case cannot satisfy the next.
        ScratchDir dir;
        // sub/deep has to exist both for the output written into it and for the source path that
        // passes through "deep/..".
        std::filesystem::create_directories(dir.file("sub/deep"));
        std::filesystem::create_directories(dir.file("other"));
        dir.write(c.sourceOnDisk, OneNote);
        std::vector<std::string> args;
        for (std::string a : c.args) {
            if (a.starts_with("@")) {
                // Only the "@" is dropped: "@/sub/deep/../s.mml" becomes the directory's path
                // followed by "/sub/deep/../s.mml".
                a = dir.path() + a.substr(1);
            }
            args.push_back(a);
        }
        const std::string cwd = c.cwd.empty() ? dir.path() : dir.file(c.cwd);
        e2e::RunResult r = zarvo(cwd, args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(r.status, 0) << r.out;
        // The message shows an absolute name with its ".." resolved, even when the argument was
        // relative.
        EXPECT_TRUE(r.out.starts_with(dir.file(c.shownSource) + Reading)) << r.out;
        EXPECT_EQ(oneNoteTrackOf(dir.file(c.output)), OneNoteTrack);
        EXPECT_FALSE(dir.exists(WorkFile));
    }
}

TEST(CommandLine, LongNamesAreNeverCutIntoOtherNames) {
    ScratchDir dir;
    dir.write("s.mml", OneNote);
    const std::string detour(200, 'b');
    std::filesystem::create_directory(dir.file(detour));
    const std::string target(60, 'c');
    // Longer than a name may be as written, short once its ".." is resolved.
    const std::string output = detour + "/../" + target + ".mid";
    const std::string source = detour + "/../s";
    // Guards the test's own premise: 200 + 4 for "/../" + 60 + 4 for ".mid" makes 268 characters
    // as written, while the resolved name adds only 64 to the directory.
    ASSERT_GT(output.size(), 259u);
    e2e::RunResult r = zarvo(dir.path(), {source, output});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.out.starts_with(dir.file("s.MML") + Reading)) << r.out;
    EXPECT_EQ(oneNoteTrackOf(dir.file(target + ".mid")), OneNoteTrack);

    // A name that does not fit even when resolved is refused, not shortened.
    const std::string tooLong = std::string(300, 'd') + ".mid";
    r = zarvo(dir.path(), {"s", tooLong});
    EXPECT_EQ(r.status, 255);
    // The whole output is compared, so the refusal comes before any reading message, and it quotes
    // all 304 characters of the name.
    EXPECT_EQ(r.out, "[Error 003] ファイル名\"" + tooLong + "\"が無効です\n");
}

TEST(CommandLine, DirectoryGivenAsTheSource) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("d.mml"));
    for (const std::string& name : {std::string("d"), dir.file("d.mml")}) {
        e2e::RunResult r = zarvo(dir.path(), {name});
        // "d" is completed to an absolute name with ".MML"; the absolute d.mml already has its
        // extension and is shown as given.
        const std::string shown = name == "d" ? dir.file("d.MML") : name;
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.out,
                  "[Error 002] ファイル\"" + shown + "\"をオープンできません\n" + shown + Reading);
    }
}

TEST(CommandLine, UnreadableSource) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root from reading";
    }
    ScratchDir dir;
    dir.write("locked.mml", OneNote);
    ::chmod(dir.file("locked.mml").c_str(), 0);
    e2e::RunResult r = zarvo(dir.path(), {"locked"});
    const std::string shown = dir.file("locked.MML");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out,
              "[Error 002] ファイル\"" + shown + "\"をオープンできません\n" + shown + Reading);
    EXPECT_FALSE(dir.exists(WorkFile));
}

TEST(CommandLine, OutputThatCannotBeCreated) {
    ScratchDir dir;
    dir.write("s.mml", OneNote);
    std::filesystem::create_directory(dir.file("o.mid"));
    // Two causes with one report: a parent directory that does not exist, and a directory standing
    // under the output's own name.
    for (const std::string& output : {std::string("nodir/x.mid"), std::string("o.mid")}) {
        e2e::RunResult r = zarvo(dir.path(), {"s", output});
        EXPECT_EQ(r.status, 255);
        // Only the end is compared, since other console text may come before the error.
        EXPECT_TRUE(r.out.ends_with("[Error 002] ファイル\"" + dir.file(output) +
                                    "\"をオープンできません\n"))
            << r.out;
        EXPECT_FALSE(dir.exists(WorkFile));
        EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
    }
}

TEST(CommandLine, WorkDirectoryChoices) {
    ScratchDir dir;
    dir.write("s.mml", OneNote);
    std::filesystem::create_directory(dir.file("w"));
    const std::string missing = "TMP=" + dir.file("nope");
    e2e::RunResult r = zarvo(dir.path(), {"s"}, {missing});
    EXPECT_EQ(r.status, 255);
    // Nothing but the error is printed, so the run stops before it announces the source.
    EXPECT_EQ(r.out, "[Error 005] テンポラリファイルを作成できません\n");

    // /W replaces the missing directory, with or without its closing '/'.
    for (const std::string& w :
         {"/W" + dir.file("w"), "/W" + dir.file("w") + "/", std::string("/Ww")}) {
        r = zarvo(dir.path(), {w, "s"}, {missing});
        EXPECT_EQ(r.status, 0) << w << r.out;
        EXPECT_EQ(oneNoteTrackOf(dir.file("s.MID")), OneNoteTrack);
    }

    // Without TMP and TEMP the work files are made in the current directory,
    // and leave nothing there; a link standing under the name the MS-DOS
    // program used is not in the way.
    std::filesystem::create_symlink("elsewhere", dir.file(WorkFile));
    r = zarvo(dir.path(), {"s"}, {"TMP=", "TEMP="});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(oneNoteTrackOf(dir.file("s.MID")), OneNoteTrack);
    // The link's target does not exist, so a check that follows links would report it missing;
    // is_symlink looks at the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(WorkFile)));
    // The exact set also shows that nothing was written through the link, which would have created
    // "elsewhere".
    EXPECT_EQ(e2e::directoryEntries(dir.path()),
              (std::set<std::string>{"s.mml", "s.MID", "w", WorkFile}));
}

TEST(CommandLine, ClosedStandardStreamsAreNotTakenByFiles) {
    ScratchDir dir;
    // Enough warnings that the console text is written out during the passes.
    std::string source;
    for (int i = 0; i < 200; ++i) {
        source += "P1: c4 j;\n";
    }
    dir.write("s.mml", source);
    // A run with its streams open gives the reference bytes. Its output is then removed, so the
    // next run has to make the file itself.
    ASSERT_EQ(zarvo(dir.path(), {"s"}).status, 0);
    const std::string alone = dir.read("s.MID");
    std::filesystem::remove(dir.file("s.MID"));
    EXPECT_EQ(runWithClosedStreams(ZARVO_BINARY, {"s"}, dir.path(), false, true), 0);
    // Console text that had slipped into the MIDI file would break this comparison.
    EXPECT_EQ(dir.read("s.MID"), alone);
    EXPECT_FALSE(dir.exists(WorkFile));

    dir.write("t.mml", "P1: o4 l8 cde @0 v100;\r\n");
    ASSERT_EQ(e2e::run(ZARVOIZE_BINARY, {"t", "alone"}, dir.path()).status, 0);
    // Here input and output are both closed, so two low numbers are free for the converter's
    // files.
    EXPECT_EQ(runWithClosedStreams(ZARVOIZE_BINARY, {"t", "out"}, dir.path(), true, true), 0);
    EXPECT_EQ(dir.read("out.mml"), dir.read("alone.mml"));
}

TEST(CommandLine, RunsSideBySideInOneWorkDirectory) {
    ScratchDir dir;
    std::string first, second;
    // Long sources keep both runs busy for longer, which makes an overlap likelier. The songs
    // differ, so data crossing from one run to the other would change an output.
    for (int i = 0; i < 300; ++i) {
        first += "P1: c16 d16 e8 c16 d16 e8;\n";
        second += "P1: g8 a8;\nP2: o3 c4;\n";
    }
    dir.write("a.mml", first);
    dir.write("b.mml", second);
    // The references come from runs made alone, under names that the parallel runs do not write.
    ASSERT_EQ(zarvo(dir.path(), {"a", "a0.mid"}).status, 0);
    ASSERT_EQ(zarvo(dir.path(), {"b", "b0.mid"}).status, 0);
    // Whether two runs overlap is up to the scheduler, hence several rounds.
    for (int round = 0; round < 3; ++round) {
        e2e::RunResult ra, rb;
        std::thread other([&] { rb = zarvo(dir.path(), {"b"}); });
        ra = zarvo(dir.path(), {"a"});
        // The thread writes rb through a reference, so rb may be read only after the join.
        other.join();
        EXPECT_EQ(ra.status, 0);
        EXPECT_EQ(rb.status, 0);
        EXPECT_EQ(dir.read("a.MID"), dir.read("a0.mid"));
        EXPECT_EQ(dir.read("b.MID"), dir.read("b0.mid"));
    }
    EXPECT_FALSE(dir.exists(WorkFile));
    EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
}

TEST(CommandLine, ConverterNamesWithUtf8Directories) {
    ScratchDir dir;
    // The last byte of 月 (E6 9C 88) looks like a Shift-JIS lead byte.
    std::filesystem::create_directory(dir.file("月"));
    dir.write("song.mml", "P1: cde;\n");
    dir.write("月/song.mml", "P1: gab;\n");
    e2e::RunResult r = e2e::run(ZARVOIZE_BINARY, {"月/song", "月/x"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    // The names keep their directory, whose bytes are not taken apart.
    EXPECT_TRUE(r.out.ends_with("Created 月/x.mml\n")) << r.out;
    EXPECT_NE(dir.read("月/x.mml").find("gab"), std::string::npos);
    // A converter that lost the directory part would have left its result here.
    EXPECT_FALSE(dir.exists("x.mml"));
}

TEST(CommandLine, ConverterNeverWritesOverItsSource) {
    struct Case {
        std::string source, destination, link;
    };
    const Case cases[] = {
        // Found by the case-insensitive lookup, though the names differ after
        // a byte that looks like a Shift-JIS lead byte.
        {"月a.mml", "月A.mml", ""},
        {"song.mml", "link.mml", "link.mml"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write(c.source, "P1: cde;\n");
        if (!c.link.empty()) {
            // A relative link target is resolved from the link's own directory, so the bare source
            // name is enough.
            std::filesystem::create_symlink(c.source, dir.file(c.link));
        }
        e2e::RunResult r = e2e::run(ZARVOIZE_BINARY, {c.source, c.destination}, dir.path(), "y");
        // The converter reports failure with 1, where the compiler's file errors give 255.
        EXPECT_EQ(r.status, 1) << c.destination;
        EXPECT_TRUE(r.out.ends_with(SameName)) << r.out;
        EXPECT_EQ(dir.read(c.source), "P1: cde;\n");
        EXPECT_FALSE(dir.exists("ZARVORC0.TMP"));
    }
}

TEST(CommandLine, ConverterNeverCutsANameIntoAnother) {
    ScratchDir dir;
    dir.write("song.mml", "P1: cde;\n");
    const std::string longName(300, 'a');
    e2e::RunResult r = e2e::run(ZARVOIZE_BINARY, {"song", longName}, dir.path());
    EXPECT_EQ(r.status, 1);
    // The name is reported in full with ".mml" added, 304 characters, more than the 255 bytes that
    // common Linux file systems allow for one name.
    EXPECT_TRUE(r.out.ends_with("MMLファイルをオープンできません:" + longName + ".mml\n")) << r.out;
    // Counting the entries catches a file under any shortened name, as well as a work file left
    // behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);  // only the source
}
