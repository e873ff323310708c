// The output files under faults: a full disk, a file size limit, a signal at
// any moment, and destinations that are links. However a run ends, it leaves
// either the complete new file or the older one, and no work file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string Older = "an older output";
const std::string WriteFailed = "[Error 016] テンポラリファイルに書き込めません\n";
const std::string MidiWriteFailed = "[Error 055] MIDIファイルに書き込めません\n";
const std::string ConversionWriteFailed = "MMLファイルに書き込めません:";
const std::string Finished = "MIDIデータ完成！";

// Four parts of 8000 notes each: a MIDI file of about 2 MB, and a run long
// enough to be stopped in any of its stages.
std::string longSong() {
    std::string song;
    for (int part = 1; part <= 4; ++part) {
        song += "P" + std::to_string(part) + ": |cdefgab>c<|8000;\n";
    }
    return song;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A Tev source of about 1.7 MB, converted in a fraction of a second.
std::string tevSong() {
    std::string tev;
    for (int i = 0; i < 40000; ++i) {
        tev += "P: o4 l8 cdefgab>c< @3 v12 cdefgab>c< r4;\n";
    }
    return tev;
}

e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args) {
    return e2e::run(ZARVO_BINARY, args, dir);
}

// A shell command line with the file size limit in 512-byte blocks; the
// signal the limit raises is ignored, so that writes fail instead.
e2e::RunResult underFileSizeLimit(const std::string& dir, int blocks, const std::string& command) {
    return e2e::run(
        "/bin/sh",
        {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + " && exec " + command}, dir);
}

// A small file system of its own, where the test may mount one (as root with
// the right to mount); removed again with the object.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::string& path, const char* size) : path_(path) {
        std::filesystem::create_directory(path_);
        const std::string options = std::string("size=") + size;
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            ::umount(path_.c_str());
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::string path_;
    bool mounted_ = false;
};

TEST(OutputFaults, FullDiskKeepsTheOlderOutputAndNamesTheOutputFile) {
    ScratchDir dir;
    SmallFileSystem disk(dir.file("out"), "64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "no file system can be mounted here; the size limit case stands in";
    }
    dir.write("song.mml", longSong());
    dir.write("out/song.mid", Older);
    e2e::RunResult r = zarvo(dir.path(), {"song", "out/song.mid"});
    EXPECT_EQ(r.status, 255);
    // The report is about the output file, not about a source line or the
    // work files.
    EXPECT_NE(r.out.find("\n" + dir.file("out/song.mid") + "\n" + MidiWriteFailed),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find(Finished), std::string::npos);
    EXPECT_EQ(fileBytes(dir.file("out/song.mid")), Older);
    EXPECT_EQ(e2e::directoryEntries(dir.file("out")), std::set<std::string>{"song.mid"});
    EXPECT_EQ(e2e::directoryEntries(dir.path()), (std::set<std::string>{"out", "song.mml"}));

    // The converter names its destination.
    dir.write("tev.mml", tevSong());
    dir.write("out/new.mml", Older);
    r = e2e::run(ZARVOIZE_BINARY, {"tev.mml", "out/new.mml"}, dir.path(), "y");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(ConversionWriteFailed + std::string("out/new.mml\n"))) << r.out;
    EXPECT_EQ(fileBytes(dir.file("out/new.mml")), Older);
    EXPECT_EQ(e2e::directoryEntries(dir.file("out")),
              (std::set<std::string>{"new.mml", "song.mid"}));
}

// A device that refuses the bytes stands for a full disk without a file
// system of its own.
TEST(OutputFaults, ADeviceThatRefusesTheBytesIsNamedAsTheOutput) {
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    ScratchDir dir;
    dir.write("song.mml", "P1: c;\n");
    ASSERT_EQ(::symlink("/dev/full", dir.file("full.mid").c_str()), 0);
    e2e::RunResult r = zarvo(dir.path(), {"song", "full.mid"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("\n" + dir.file("full.mid") + "\n" + MidiWriteFailed), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find(Finished), std::string::npos);

    ASSERT_EQ(::symlink("/dev/full", dir.file("full.mml").c_str()), 0);
    r = e2e::run(ZARVOIZE_BINARY, {"song.mml", "full.mml"}, dir.path(), "y");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(ConversionWriteFailed + std::string("full.mml\n"))) << r.out;
    EXPECT_EQ(e2e::directoryEntries(dir.path()),
              (std::set<std::string>{"full.mid", "full.mml", "song.mml"}));
}

// Without a file system of its own the limit falls on every file of the run;
// whichever reaches it first, nothing is left but the source and the older
// output.
TEST(OutputFaults, FileSizeLimitKeepsTheOlderOutput) {
    ScratchDir dir;
    dir.write("song.mml", longSong());
    dir.write("song.mid", Older);
    const e2e::RunResult r =
        underFileSizeLimit(dir.path(), 256, std::string(ZARVO_BINARY) + " song song.mid");
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find(WriteFailed), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(Finished), std::string::npos);
    EXPECT_EQ(fileBytes(dir.file("song.mid")), Older);
    EXPECT_EQ(e2e::directoryEntries(dir.path()), (std::set<std::string>{"song.mid", "song.mml"}));
}

// Starts a program in dir (work files there too) with its output discarded
// and its input read from the file input.
pid_t start(const std::string& binary, const std::vector<std::string>& args, const std::string& dir,
            const std::string& input) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        ::setenv("TMP", dir.c_str(), 1);
        std::freopen(input.c_str(), "r", stdin);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
            ::signal(signalNumber, SIG_DFL);
        }
        e2e::execProgram(binary, args);
    }
    return pid;
}

// What a run stopped by signal left beside the destination, other than the
// source and the destination themselves.
std::set<std::string> leftBeside(const ScratchDir& dir, const std::set<std::string>& entries) {
    std::set<std::string> left;
    for (const std::string& name : e2e::directoryEntries(dir.path())) {
        if (!entries.contains(name)) {
            left.insert(name);
        }
    }
    return left;
}

// Runs the program once to its end, then again and again with an ending
// signal at a random moment of such a run. After each, the destination holds
// either the older text (stopped) or exactly the complete new file, and the
// directory nothing else. A SIGKILL alone may fall into the moment in which
// the complete file has a name of the program's pattern beside an existing
// destination (no call puts a file without a name over an existing one);
// that name holds a complete file, and the next run removes it. The input
// answers a question to overwrite with Y.
void stopAtRandomMoments(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& source, const std::string& sourceText,
                         const std::string& destination) {
    ScratchDir dir;
    ScratchDir answers;
    const std::string input = answers.write("yes", "y");
    dir.write(source, sourceText);
    const auto begin = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(start(binary, args, dir.path(), input), &status, 0);
    const auto duration = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string complete = dir.read(destination);
    ASSERT_FALSE(complete.empty());
    const std::set<std::string> entries{source, destination};

    std::mt19937 random(17);
    std::uniform_int_distribution<long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
    // SIGKILL too: nothing can clean up after it, so nothing may need to.
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
    int stopped = 0;
    for (int i = 0; i < 24; ++i) {
        dir.write(destination, Older);
        const pid_t pid = start(binary, args, dir.path(), input);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, signals[i % 4]);
        ::waitpid(pid, &status, 0);
        const std::string left = dir.read(destination);
        SCOPED_TRACE("run " + std::to_string(i));
        if (WIFSIGNALED(status)) {
            ++stopped;
            EXPECT_EQ(WTERMSIG(status), signals[i % 4]);
            EXPECT_TRUE(left == Older || left == complete) << left.size() << " bytes";
        } else {
            EXPECT_EQ(left, complete);
        }
        const std::set<std::string> leftovers = leftBeside(dir, entries);
        if (leftovers.empty()) {
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const std::string ownName = "." + destination + ".zarvo-" + std::to_string(pid) + "-0";
        EXPECT_EQ(leftovers, std::set<std::string>{ownName});
        const std::string leftover = dir.read(ownName);
        EXPECT_TRUE(leftover == Older || leftover == complete) << leftover.size() << " bytes";
        ::waitpid(start(binary, args, dir.path(), input), &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(dir.read(destination), complete);
        EXPECT_EQ(e2e::directoryEntries(dir.path()), entries);
    }
    EXPECT_GT(stopped, 0);
}

TEST(OutputFaults, EndingSignalsLeaveTheOlderOrTheCompleteFile) {
    stopAtRandomMoments(ZARVO_BINARY, {"song", "song.mid"}, "song.mml", longSong(), "song.mid");
}

TEST(OutputFaults, EndingSignalsLeaveTheOlderOrTheCompleteConversion) {
    stopAtRandomMoments(ZARVOIZE_BINARY, {"tev", "out"}, "tev.mml", tevSong(), "out.mml");
}

TEST(OutputFaults, DestinationLinks) {
    ScratchDir dir;
    dir.write("song.mml", "N:part2.mml;\nP1: c;\n");
    dir.write("part2.mml", "P2: d;\n");
    dir.write("other.mid", Older);
    ASSERT_EQ(::symlink("song.mml", dir.file("source.mid").c_str()), 0);
    ASSERT_EQ(::symlink("part2.mml", dir.file("include.mid").c_str()), 0);
    ASSERT_EQ(::symlink("other.mid", dir.file("other-link.mid").c_str()), 0);

    // A link to the source is refused before anything is compiled.
    e2e::RunResult r = zarvo(dir.path(), {"song", "source.mid"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "[Error 003] ファイル名\"" + dir.file("source.mid") + "\"が無効です\n" +
                         dir.file("song.MML") + "を読み込んでいます...");
    // A link to an include is known once the include has been read.
    r = zarvo(dir.path(), {"song", "include.mid"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("\n" + dir.file("include.mid") + "\n[Error 003] ファイル名\"" +
                         dir.file("include.mid") + "\"が無効です\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(dir.read("song.mml"), "N:part2.mml;\nP1: c;\n");
    EXPECT_EQ(dir.read("part2.mml"), "P2: d;\n");

    // Any other link stays a link; the file it leads to gets the song.
    r = zarvo(dir.path(), {"song", "other-link.mid"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("other-link.mid")));
    EXPECT_TRUE(e2e::decodeMidi(dir.read("other.mid")).ok);
    EXPECT_TRUE(e2e::midicsvReads(dir.file("other.mid")));
}

// A device cannot be replaced: a destination that leads to one gets the
// bytes in place, and the device stays what it was, also for root.
TEST(OutputFaults, DestinationThatIsADevice) {
    ScratchDir dir;
    dir.write("song.mml", "P1: c;\n");
    ASSERT_EQ(::symlink("/dev/null", dir.file("null.mid").c_str()), 0);
    e2e::RunResult r = zarvo(dir.path(), {"song", "null.mid"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(Finished), std::string::npos);
    ASSERT_EQ(::symlink("/dev/null", dir.file("null.mml").c_str()), 0);
    r = e2e::run(ZARVOIZE_BINARY, {"song.mml", "null.mml"}, dir.path(), "y");
    EXPECT_EQ(r.status, 0) << r.out;
    struct stat info;
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("null.mid")));
    EXPECT_EQ(e2e::directoryEntries(dir.path()),
              (std::set<std::string>{"null.mid", "null.mml", "song.mml"}));
}

// A FIFO gets the very bytes that a file would, from start to end, read by
// whoever waits at its other end; the writer's work is done elsewhere.
TEST(OutputFaults, DestinationThatIsAFifo) {
    ScratchDir dir;
    dir.write("song.mml", longSong());
    dir.write("tev.mml", "P: o4 l8 cdefgab>c< @3 v12 r4;\n");
    for (const char* fifo : {"pipe.mid", "pipe.mml"}) {
        ASSERT_EQ(::mkfifo(dir.file(fifo).c_str(), 0600), 0);
    }
    struct Case {
        const char* binary;
        std::vector<std::string> toFile;
        std::vector<std::string> toFifo;
        bool midi;
    };
    const Case cases[] = {
        {ZARVO_BINARY, {"song", "song.mid"}, {"song", "pipe.mid"}, true},
        {ZARVOIZE_BINARY, {"tev.mml", "tev.out"}, {"tev.mml", "pipe.mml"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binary);
        e2e::RunResult r = e2e::run(c.binary, c.toFile, dir.path(), "y");
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string expected = dir.read(c.toFile[1]);
        ASSERT_FALSE(expected.empty());
        if (c.midi) {
            EXPECT_TRUE(e2e::midicsvReads(dir.file(c.toFile[1])));
        }
        std::string received;
        const std::string fifo = dir.file(c.toFifo[1]);
        std::thread reader([&] { received = fileBytes(fifo); });
        r = e2e::run(c.binary, c.toFifo, dir.path(), "y");
        // A run that never opened the FIFO would leave the reader waiting.
        const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (unblock >= 0) {
            ::close(unblock);
        }
        reader.join();
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size();
        std::filesystem::remove(dir.file(c.toFile[1]));
    }
    struct stat info;
    ASSERT_EQ(::stat(dir.file("pipe.mid").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(e2e::directoryEntries(dir.path()),
              (std::set<std::string>{"pipe.mid", "pipe.mml", "song.mml", "tev.mml"}));
}

// The new file gets the permissions of a newly created file, whatever the
// temporary file it was written under had.
TEST(OutputFaults, NewFileTakesTheUsualPermissions) {
    ScratchDir dir;
    dir.write("song.mml", "P1: c;\n");
    dir.write("song.MID", Older);
    ::chmod(dir.file("song.MID").c_str(), 0600);
    const mode_t saved = ::umask(027);
    const e2e::RunResult r = zarvo(dir.path(), {"song"});
    ::umask(saved);
    EXPECT_EQ(r.status, 0);
    struct stat info;
    ASSERT_EQ(::stat(dir.file("song.MID").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
