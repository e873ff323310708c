// Whole-program cases of the driver: start-up, set-up failures, exit statuses
// and the work file's removal however the run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string Banner = "\033[0mMML→SMF CONVERTER \033[33mZarvo\033[0m Version 1.01\n";
const std::string WorkFile = "Zartmp01.tmp";

const std::string Usage =
    "使用法：ZARVO [options] MMLファイル名 [MIDIファイル名(.MID)]\n"
    "options:\n"
    "\t/Dn  : 分解能の指定\n"
    "\t/Sn  : ステップずれ検出レベルの指定\n"
    "\t/SN  : ステップずれ非表示\n"
    "\t/Fn  : フォーマット n のファイルを作成\n"
    "\t/TPn : ピッチベンド連続変化の周期\n"
    "\t/TTn : テンポ連続変化の周期\n"
    "\t/TCn : コントロール・チェンジ連続変化の出力レベル\n"
    "\t/XE  : X コマンドをエクスプレッションにする\n"
    "\t/XV  : X コマンドをボリュームにする\n"
    "\t/P   : % コマンドをポルタメント・コントロールにする\n"
    "\t/Yn  : Ｔｅｖ用のＭＭＬを変換する\n"
    "\t/Wdir: 作業ディレクトリの指定\n"
    "\t/MARK: Ｗｉｎｄｏｗｓ用のマークを付ける\n"
    "\t/EP  : エラーメッセージを出すたびに停止する\n"
    "\t/Rx  : 音源リセットメッセージを埋め込む\n";

std::string openError(const std::string& path) {
    return "[Error 002] ファイル\"" + path + "\"をオープンできません\n";
}

TEST(DriverProgram, NoArgumentsShowsTheUsage) {
    ScratchDir dir;
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {}, dir.path());
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, Banner);
    EXPECT_EQ(r.out, Usage);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(DriverProgram, OnlyOptionsIsMissingTheFileName) {
    ScratchDir dir;
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {"/D96", "/SN"}, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, Banner);
    EXPECT_EQ(r.out, "[Error 004] ファイル名が指定されていません\n");
    EXPECT_FALSE(dir.exists(WorkFile));
}

TEST(DriverProgram, MissingSourceStillNamesIt) {
    ScratchDir dir;
    const std::string source = dir.file("nosuch.MML");
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {"nosuch"}, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, openError(source) + source + "を読み込んでいます...");
    EXPECT_FALSE(dir.exists(WorkFile));
}

TEST(DriverProgram, InvalidOptionsWarnAndTheRunGoesOn) {
    ScratchDir dir;
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {"/Q", "/S2", "nosuch.mml"}, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(
        r.out.starts_with("[Warning 002] /Q:無効なオプションです\n"
                          "[Warning 003] ステップずれ検出レベルが長すぎます\n" +
                          openError(dir.file("nosuch.mml"))))
        << r.out;
}

// The configuration in the current directory comes first; the command line
// replaces the source name it gives.
TEST(DriverProgram, ConfigurationThenCommandLine) {
    ScratchDir dir;
    dir.write("Zarvo.cfg", "/Q first.mml\r\n/XX\n");
    dir.write("second.mml", "");
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {"second.mml", "/Z"}, dir.path());
    EXPECT_TRUE(
        r.out.starts_with("[Warning 002] /Q:無効なオプションです\n"
                          "[Warning 002] /XX:無効なオプションです\n"
                          "[Warning 002] /Z:無効なオプションです\n" +
                          dir.file("second.mml") + "を読み込んでいます..."))
        << r.out;
}

TEST(DriverProgram, WorkDirectoryFromTheOption) {
    ScratchDir dir;
    ScratchDir work;
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {"/W" + work.path() + "/nosuch", "song"}, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.out.starts_with("[Error 005] テンポラリファイルを作成できません\n")) << r.out;

    r = e2e::run(ZARVO_BINARY, {"/W" + work.path(), "song"}, dir.path(), "", {"TMP=", "TEMP="});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out,
              openError(dir.file("song.MML")) + dir.file("song.MML") + "を読み込んでいます...");
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}

// Links planted under the names the MS-DOS program gave its two work files,
// in a shared directory: neither is followed or changed, and both give the
// same run, whichever name they stand under.
TEST(DriverProgram, WorkFileLinksAreNotFollowed) {
    for (const std::string& name : {WorkFile, std::string("ZarTmp02.tmp")}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        dir.write("target", "keep");
        dir.write("song.mml", "P1: c;");
        std::filesystem::create_symlink(dir.file("target"), dir.file(name));
        e2e::RunResult r = e2e::run(ZARVO_BINARY, {"song.mml"}, dir.path());
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(dir.read("target"), "keep");
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name)));
        EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
        EXPECT_EQ(e2e::directoryEntries(dir.path()),
                  (std::set<std::string>{"song.mml", "song.MID", "target", name}));
    }
}

// With /EP the program waits for a key after the report; a SIGTERM while it
// waits must still remove the work file. stdin stays open so the wait lasts.
TEST(DriverProgram, TerminationRemovesTheWorkFile) {
    ScratchDir dir;
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 2);
        ::close(input[1]);
        ::close(output[0]);
        ::setenv("TMP", dir.path().c_str(), 1);
        ::setenv("TEMP", dir.path().c_str(), 1);
        if (::chdir(dir.path().c_str()) != 0) {
            ::_exit(127);
        }
        ::execl(ZARVO_BINARY, ZARVO_BINARY, "/EP", "nosuch.mml", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);

    // The report is on its way before the wait begins.
    std::string out;
    char buffer[256];
    while (out.find("[Error 002]") == std::string::npos) {
        ssize_t n = ::read(output[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_NE(out.find(openError(dir.file("nosuch.mml"))), std::string::npos) << out;
    // The work file is open, but has no name.
    EXPECT_TRUE(e2e::directoryEntries(dir.path()).empty());

    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(input[1]);
    ::close(output[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(e2e::directoryEntries(dir.path()).empty());
}

// Output into a pipe whose reader has gone (zarvo song | head) ends the
// program by SIGPIPE in the middle of a pass; its work files go with it.
TEST(DriverProgram, ABrokenOutputPipeRemovesTheWorkFiles) {
    ScratchDir dir;
    std::string body;
    // A warning with its location each time, some 140 KB of reports: more
    // than a pipe holds, so the program cannot end before the reader is gone.
    for (int i = 0; i < 900; ++i) {
        body += "c4 ` ";
    }
    dir.write("song.mml", "P1: " + body + ";");
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);  // the test runner may have left it ignored
        ::dup2(output[1], 1);
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 2);
        ::close(output[0]);
        ::close(output[1]);
        ::setenv("TMP", dir.path().c_str(), 1);
        ::setenv("TEMP", dir.path().c_str(), 1);
        if (::chdir(dir.path().c_str()) != 0) {
            ::_exit(127);
        }
        ::execl(ZARVO_BINARY, ZARVO_BINARY, "song.mml", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[0]);
    ::close(output[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_FALSE(dir.exists(WorkFile));
    EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
}

// /EP waits for a key after each report; input that has ended counts as a
// key, so a run from a pipe or in a batch job never hangs.
TEST(DriverProgram, PauseOnMessageWithInputThatEnds) {
    ScratchDir dir;
    for (const std::string& keys : {std::string(), std::string("x")}) {
        e2e::RunResult r = e2e::run(ZARVO_BINARY, {"/EP", "/Q", "nosuch.mml"}, dir.path(), keys);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.out, "[Warning 002] /Q:無効なオプションです\n" +
                             openError(dir.file("nosuch.mml")) + dir.file("nosuch.mml") +
                             "を読み込んでいます...");
        EXPECT_FALSE(dir.exists(WorkFile));
    }
}

TEST(DriverProgram, EndOfOptionsMakesFileNames) {
    ScratchDir dir;
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {"--", "/D96"}, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, openError("/D96.MML") + "/D96.MMLを読み込んでいます...");
}

TEST(DriverProgram, SuccessfulRunWithTiming) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    dir.write("sub/song.mml", "P1: c4;");
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {"/TM", "sub/song", "out.mid"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with(dir.file("sub/song.MML") + "を読み込んでいます...")) << r.out;
    // The output given on the command line goes to the current directory.
    EXPECT_NE(r.out.find(dir.file("out.mid") + "を書き込んでいます..."), std::string::npos);
    EXPECT_NE(r.out.rfind("\n>>変換に\033[32m"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("\033[0m秒かかりました<<\n")) << r.out;
    EXPECT_TRUE(e2e::midicsvReads(dir.file("out.mid")));
    EXPECT_FALSE(dir.exists("sub/song.MID"));
    EXPECT_FALSE(dir.exists(WorkFile));
    EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
}

// An output file that cannot be created is a failed run, and no timing is
// shown for it.
TEST(DriverProgram, WriterErrorEndsWithStatus255) {
    ScratchDir dir;
    dir.write("song.mml", "P1: c4;");
    e2e::RunResult r = e2e::run(ZARVO_BINARY, {"/TM", "song", "nodir/out.mid"}, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.out.ends_with(openError(dir.file("nodir/out.mid")))) << r.out;
    EXPECT_FALSE(dir.exists(WorkFile));
}

// What make -j and xargs -P do when no TMP is set: runs at once in one
// directory, each with its own output, over and over. None may fail because
// another starts or ends, and none leaves anything behind.
TEST(DriverProgram, ParallelRunsInOneDirectoryAllSucceed) {
    ScratchDir dir;
    dir.write("song.mml", "T120; P1: l8 cdefgab>c<; P2: o3 c1;\n");
    constexpr int Runners = 15;
    constexpr int Rounds = 20;
    std::vector<pid_t> runners;
    for (int r = 0; r < Runners; ++r) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            const std::string output = "out" + std::to_string(r) + ".mid";
            for (int i = 0; i < Rounds; ++i) {
                const int status = e2e::runPrepared(ZARVO_BINARY, {"song", output}, [&] {
                    const int quiet = ::open("/dev/null", O_WRONLY);
                    ::dup2(quiet, 1);
                    ::dup2(quiet, 2);
                    ::unsetenv("TMP");
                    ::unsetenv("TEMP");
                    ::unsetenv("TMPDIR");
                    return ::chdir(dir.path().c_str()) == 0;
                });
                failures += status == 0 ? 0 : 1;
            }
            ::_exit(failures);
        }
        runners.push_back(pid);
    }
    int failures = 0;
    for (pid_t pid : runners) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        failures += WEXITSTATUS(status);
    }
    EXPECT_EQ(failures, 0);
    std::set<std::string> expected{"song.mml"};
    const std::string first = dir.read("out0.mid");
    ASSERT_TRUE(e2e::midicsvReads(dir.file("out0.mid")));
    for (int r = 0; r < Runners; ++r) {
        const std::string name = "out" + std::to_string(r) + ".mid";
        expected.insert(name);
        EXPECT_EQ(dir.read(name), first) << name;
    }
    EXPECT_EQ(e2e::directoryEntries(dir.path()), expected);
}

}  // namespace
