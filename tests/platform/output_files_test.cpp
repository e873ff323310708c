// Output files that replace their destination only whole, and inputs that
// are no regular file copied into a file without a name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/leftover_names.h"
#include "platform/replacement_file.h"
#include "platform/unnamed_copy.h"
#include "support/scratch_dir.h"

namespace {

// Gives the names directly inside the scratch directory, without descending. As a set it compares
// equal whatever order the iterator yields, and a temporary file left behind shows up as an extra
// name.
std::set<std::string> entries(const ScratchDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// True only when the single write call took the whole text; a short count is reported as a failure
// just like an error.
bool writeAll(platform::FileHandle handle, const std::string& text) {
    return platform::writeFile(handle, text.data(), static_cast<long>(text.size())) ==
           static_cast<long>(text.size());
}

// Both ways of making the file: without a name (where the file system
// allows it) and under a name of its own beside the destination.
struct Way {
    const char* name;
    platform::FileHandle (*create)(std::string_view, platform::Replacement&);
    platform::Replacement::Way expected;
};

platform::FileHandle createAnyWay(std::string_view destination, platform::Replacement& file) {
    return platform::createReplacement(destination, file);
}

const Way Ways[] = {
    {"unnamed", createAnyWay, platform::Replacement::Way::Unnamed},
    {"named", platform::createNamedReplacement, platform::Replacement::Way::Named},
};

TEST(Replacement, TakesThePlaceOfTheDestinationOnlyWhenCommitted) {
    for (const Way& way : Ways) {
        for (const bool older : {true, false}) {
            SCOPED_TRACE(std::string(way.name) + (older ? " over an older file" : " new"));
            ScratchDir dir;
            if (older) {
                dir.write("out.mid", "older");
            }
            platform::Replacement replacement;
            const platform::FileHandle handle = way.create(dir.file("out.mid"), replacement);
            ASSERT_NE(handle, platform::InvalidHandle);
            EXPECT_EQ(replacement.way, way.expected);
            ASSERT_TRUE(writeAll(handle, "newer"));
            // Until then the destination is the older file (or none), and the
            // new one readable by its owner only: without a name, or under a
            // name of its own beside it.
            EXPECT_EQ(dir.read("out.mid"), older ? "older" : "");
            const std::size_t others = way.expected == platform::Replacement::Way::Named ? 1 : 0;
            EXPECT_EQ(entries(dir).size(), (older ? 1u : 0u) + others);
            struct stat info;
            ASSERT_EQ(::fstat(handle, &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_EQ(info.st_nlink, others);

            const mode_t saved = ::umask(022);
            EXPECT_TRUE(platform::commitReplacement(handle, replacement));
            ::umask(saved);
            platform::discardReplacement(replacement);  // nothing left to discard
            platform::closeFile(handle);
            EXPECT_EQ(dir.read("out.mid"), "newer");
            EXPECT_EQ(entries(dir), std::set<std::string>{"out.mid"});
            ASSERT_EQ(::stat(dir.file("out.mid").c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0644u);
        }
    }
}

// What a run killed outright left under a name of the program's pattern (the
// way by name's file, or the moment's name of a replacement without one,
// which leaves its mark on the destination too) is removed by the next run
// on the same output, either way, and nothing else: not the file of a run
// still going, not a fresh one, not another output's, not a user's file.
TEST(Replacement, LeftoversOfKilledRunsAreRemovedAndNothingElse) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        ScratchDir dir;
        dir.write("out.mid", "older");
        const std::string target = dir.file("out.mid");
        ASSERT_EQ(::chmod(target.c_str(), 01644), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::Replacement replacement;
            const platform::FileHandle handle =
                platform::createNamedReplacement(target, replacement);
            ::_exit(handle != platform::InvalidHandle && writeAll(handle, "cut") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string killed = platform::replacementName(target, child, 0);
        ASSERT_TRUE(std::filesystem::exists(killed));

        const std::string alive = platform::replacementName(target, ::getppid(), 0);
        const std::string fresh = platform::replacementName(target, child, 7);
        const std::string otherOutput = platform::replacementName(dir.file("other.mid"), child, 0);
        const std::string directory = platform::replacementName(target, child, 8);
        for (const std::string& path : {alive, fresh, otherOutput}) {
            std::ofstream(path) << "x";
        }
        std::filesystem::create_directory(directory);
        dir.write(".out.mid.zarvo-backup", "mine");
        dir.write(std::filesystem::path(killed).filename().string() + "x", "mine");
        // Written an hour ago, before this run began: all but the fresh one,
        // written after it began (stated outright: a file's time stamp may lag
        // the clock by a tick).
        const struct timespec past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        for (const std::string& path : {killed, alive, otherOutput, directory}) {
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        }
        const struct timespec later[2] = {{::time(nullptr) + 60, 0}, {::time(nullptr) + 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, fresh.c_str(), later, 0), 0);
        const std::set<std::string> before = entries(dir);

        platform::Replacement replacement;
        const platform::FileHandle handle = way.create(target, replacement);
        ASSERT_NE(handle, platform::InvalidHandle);
        EXPECT_EQ(replacement.way, way.expected);
        platform::discardReplacement(replacement);
        platform::closeFile(handle);
        std::set<std::string> expected = before;
        expected.erase(std::filesystem::path(killed).filename().string());
        EXPECT_EQ(entries(dir), expected);
        EXPECT_EQ(dir.read("out.mid"), "older");
    }
}

// A replacement without a name marks the destination while a name of the
// program's pattern stands beside it, so that only a run after one killed in
// that moment need read the directory: beside an unmarked destination of
// ours with one name a leftover is not looked for, beside a marked one, one
// with a second name or none it is. A committed replacement leaves no mark,
// a discarded one leaves the destination as it was.
TEST(Replacement, OnlyAMarkedDestinationHasLeftoversLookedFor) {
    const struct {
        const char* what;
        bool exists;
        mode_t mode;
        bool secondName;
        bool removed;
    } cases[] = {
        {"unmarked", true, 0640, false, false},
        {"marked", true, 01640, false, true},
        {"with a second name", true, 0640, true, true},
        {"missing", false, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string target = dir.file("out.mid");
        if (c.exists) {
            dir.write("out.mid", "older");
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        }
        if (c.secondName) {
            ASSERT_EQ(::link(target.c_str(), dir.file("copy.mid").c_str()), 0);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::_exit(0);
        }
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        const std::string killed = platform::replacementName(target, child, 0);
        std::ofstream(killed) << "complete";
        const struct timespec past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, killed.c_str(), past, 0), 0);

        for (const bool commit : {false, true}) {
            platform::Replacement replacement;
            const platform::FileHandle handle = platform::createReplacement(target, replacement);
            ASSERT_NE(handle, platform::InvalidHandle);
            ASSERT_EQ(replacement.way, platform::Replacement::Way::Unnamed);
            EXPECT_EQ(std::filesystem::exists(killed), !c.removed);
            ASSERT_TRUE(writeAll(handle, "newer"));
            if (commit) {
                const mode_t saved = ::umask(022);
                EXPECT_TRUE(platform::commitReplacement(handle, replacement));
                ::umask(saved);
            }
            platform::discardReplacement(replacement);
            platform::closeFile(handle);
            struct stat info;
            if (!commit && !c.exists) {
                EXPECT_FALSE(std::filesystem::exists(target));
                continue;
            }
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, commit ? 0644u : c.mode);
            EXPECT_EQ(dir.read("out.mid"), commit ? "newer" : "older");
        }
        std::set<std::string> expected{"out.mid"};
        if (c.secondName) {
            expected.insert("copy.mid");
            EXPECT_EQ(dir.read("copy.mid"), "older");
        }
        if (!c.removed) {
            expected.insert(std::filesystem::path(killed).filename().string());
        }
        EXPECT_EQ(entries(dir), expected);
    }
}

// A name of the program's pattern stays within what a directory entry holds,
// however long the destination's own name is.
TEST(Replacement, LongNamesStillGetATemporaryName) {
    ScratchDir dir;
    for (const std::size_t length : {200u, 240u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        dir.write(name, "older");
        platform::Replacement replacement;
        const platform::FileHandle handle =
            platform::createNamedReplacement(dir.file(name), replacement);
        ASSERT_NE(handle, platform::InvalidHandle);
        ASSERT_TRUE(writeAll(handle, "newer"));
        EXPECT_TRUE(platform::commitReplacement(handle, replacement));
        platform::closeFile(handle);
        EXPECT_EQ(dir.read(name), "newer");
    }
    // Longer than any entry: refused both ways, before anything is written.
    const std::string tooLong(256, 'n');
    for (const Way& way : Ways) {
        platform::Replacement replacement;
        EXPECT_EQ(way.create(dir.file(tooLong), replacement), platform::InvalidHandle) << way.name;
    }
}

TEST(Replacement, DiscardedLeavesTheOlderFile) {
    ScratchDir dir;
    dir.write("out.mid", "older");
    platform::Replacement replacement;
    const platform::FileHandle handle =
        platform::createReplacement(dir.file("out.mid"), replacement);
    ASSERT_NE(handle, platform::InvalidHandle);
    ASSERT_TRUE(writeAll(handle, "cut"));
    // Discarding comes before closing: the name can be removed while the descriptor is still open,
    // and the partial text goes with it.
    platform::discardReplacement(replacement);
    platform::closeFile(handle);
    EXPECT_EQ(dir.read("out.mid"), "older");
    EXPECT_EQ(entries(dir), std::set<std::string>{"out.mid"});
}

TEST(Replacement, ALinkStaysAndItsFileIsReplaced) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("elsewhere"));
    dir.write("elsewhere/song.mid", "older");
    ASSERT_EQ(::symlink("elsewhere/song.mid", dir.file("link.mid").c_str()), 0);
    platform::Replacement replacement;
    const platform::FileHandle handle =
        platform::createReplacement(dir.file("link.mid"), replacement);
    ASSERT_NE(handle, platform::InvalidHandle);
    // Written beside the file the link leads to, so that the rename stays on
    // its file system.
    struct stat made;
    struct stat elsewhere;
    ASSERT_EQ(::fstat(handle, &made), 0);
    ASSERT_EQ(::stat(dir.file("elsewhere").c_str(), &elsewhere), 0);
    EXPECT_EQ(made.st_dev, elsewhere.st_dev);
    EXPECT_EQ(replacement.target, std::filesystem::canonical(dir.file("elsewhere/song.mid")));
    ASSERT_TRUE(writeAll(handle, "newer"));
    EXPECT_TRUE(platform::commitReplacement(handle, replacement));
    platform::closeFile(handle);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.mid")));
    EXPECT_EQ(dir.read("elsewhere/song.mid"), "newer");
}

// A rename needs write permission on the directory, not on the file it replaces, so it would
// succeed over a file of mode 0444. The refusal therefore has to come from createReplacement,
// before anything is created.
TEST(Replacement, AWriteProtectedFileIsNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "write protection does not stop root";
    }
    ScratchDir dir;
    dir.write("out.mid", "older");
    ::chmod(dir.file("out.mid").c_str(), 0444);
    platform::Replacement replacement;
    EXPECT_EQ(platform::createReplacement(dir.file("out.mid"), replacement),
              platform::InvalidHandle);
    EXPECT_EQ(entries(dir), std::set<std::string>{"out.mid"});
}

TEST(Replacement, MissingDirectoryFails) {
    ScratchDir dir;
    platform::Replacement replacement;
    EXPECT_EQ(platform::createReplacement(dir.file("missing/out.mid"), replacement),
              platform::InvalidHandle);
    // The path stays empty on failure, so there is no temporary name for a caller to clean up.
    EXPECT_TRUE(replacement.temporaryPath.empty());
}

// A pipe holding the given text, its writing end closed.
platform::FileHandle pipeWith(const std::string& text) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return platform::InvalidHandle;
    }
    // Nobody reads yet, so the text must fit into the pipe's buffer or this write would block for
    // good. The few bytes used by these tests do.
    writeAll(ends[1], text);
    ::close(ends[1]);
    // The caller owns the reading end. With the writing end closed, a reader meets the end of
    // input after the text instead of waiting for more.
    return ends[0];
}

TEST(UnnamedCopy, ReadsAPipeToItsEndIntoAFileWithoutAName) {
    ScratchDir dir;
    const platform::FileHandle input = pipeWith("P1: c;\n");
    EXPECT_FALSE(platform::isRegularFile(input));
    platform::FileHandle copy = platform::InvalidHandle;
    // The text is exactly 7 bytes long and the limit is 7, so an input that just reaches the limit
    // is still copied. The next test goes one byte further.
    EXPECT_EQ(platform::copyIntoUnnamedFile(input, dir.path() + "/", 7, copy),
              platform::CopyResult::Copied);
    platform::closeFile(input);
    ASSERT_NE(copy, platform::InvalidHandle);
    EXPECT_TRUE(platform::isRegularFile(copy));
    EXPECT_EQ(platform::fileSize(copy), 7);
    // Seven bytes are read into eight zeroed ones, which leaves the terminating zero that the
    // string comparison needs.
    char text[8] = {};
    // No seek comes before this read, so the copy has to be handed over positioned at its start.
    EXPECT_EQ(platform::readFile(copy, text, 7), 7);
    EXPECT_STREQ(text, "P1: c;\n");
    // Checked while the copy is still open, so the file has no name even during use.
    EXPECT_TRUE(entries(dir).empty());
    platform::closeFile(copy);
}

TEST(UnnamedCopy, GivesUpBeyondTheLimit) {
    ScratchDir dir;
    const platform::FileHandle input = pipeWith("12345678");
    platform::FileHandle copy = platform::InvalidHandle;
    EXPECT_EQ(platform::copyIntoUnnamedFile(input, dir.path() + "/", 7, copy),
              platform::CopyResult::TooLong);
    platform::closeFile(input);
    EXPECT_EQ(copy, platform::InvalidHandle);
    // An endless input meets the limit as well.
    const platform::FileHandle zeros = platform::openForReading("/dev/zero");
    ASSERT_NE(zeros, platform::InvalidHandle);
    // The device never reports an end, so this call can return only because the limit of 1048576
    // bytes is enforced while reading.
    EXPECT_EQ(platform::copyIntoUnnamedFile(zeros, dir.path() + "/", 1 << 20, copy),
              platform::CopyResult::TooLong);
    platform::closeFile(zeros);
    EXPECT_TRUE(entries(dir).empty());
}

TEST(UnnamedCopy, DirectoryThatCannotHoldItFails) {
    const platform::FileHandle input = pipeWith("P1: c;\n");
    platform::FileHandle copy = platform::InvalidHandle;
    // The limit of 100 is well above the 7 bytes of input, so the failure can only come from the
    // directory and must not be reported as TooLong.
    EXPECT_EQ(platform::copyIntoUnnamedFile(input, "/nonexistent/", 100, copy),
              platform::CopyResult::WriteFailed);
    platform::closeFile(input);
}

}  // namespace
