// Tests of the private work files: no name another process could meet,
// owner-only, refusals of a directory that cannot hold one, and runs sharing
// a directory that never get in each other's way.
#include "platform/work_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace {

using Opener = platform::FileHandle (*)(std::string_view);

// Pairs one opening function with a label that the tests put into SCOPED_TRACE, so that a failure
// inside a loop over Ways tells which of the two functions broke the expectation.
struct Way {
    const char* what;
    Opener open;
};

// Both ways of making a work file, the usual one and the one for file
// systems without unnamed files, must keep the same promises.
const Way Ways[] = {
    {"usual", platform::openWorkFile},
    {"by name", platform::openWorkFileByName},
};

// A set makes the comparisons independent of the order in which the file system lists names. The
// iterator skips "." and "..", so an empty directory gives an empty set. It throws on a directory
// that may not be read.
std::set<std::string> entries(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(WorkFile, IsEmptyOwnerOnlyAndLeavesNoNameInTheDirectory) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.what);
        ScratchDir dir;
        dir.write("song.mml", "P1: c;");
        const platform::FileHandle h = way.open(dir.path() + "/");
        ASSERT_NE(h, platform::InvalidHandle);
        struct stat info;
        ASSERT_EQ(fstat(h, &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // A link count of 0 means that no directory entry refers to the open file, whichever way
        // it was made; its storage lasts only as long as a descriptor holds it.
        EXPECT_EQ(info.st_nlink, 0u);
        struct stat directory;
        ASSERT_EQ(stat(dir.path().c_str(), &directory), 0);
        EXPECT_EQ(info.st_dev, directory.st_dev);  // in the work directory's file system
        EXPECT_EQ(platform::fileSize(h), 0);
        // Writing 8 bytes at offset 4096 of an empty file leaves a gap before them; both calls
        // name their offset, so the read needs no seek back.
        EXPECT_EQ(platform::writeFileAt(h, "pass one", 8, 4096), 8);
        char back[8] = {};
        EXPECT_EQ(platform::readFileAt(h, back, 8, 4096), 8);
        EXPECT_EQ(std::string(back, 8), "pass one");
        EXPECT_EQ(entries(dir.path()), std::set<std::string>{"song.mml"});
        platform::closeFile(h);
    }
}

TEST(WorkFile, TheCurrentDirectoryStandsForAnEmptyName) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.what);
        ScratchDir dir;
        // The current directory belongs to the whole process. It is put back straight after the
        // open and before the first ASSERT, which could leave the test early and let later tests
        // run in the scratch directory.
        const std::filesystem::path saved = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        const platform::FileHandle h = way.open("");
        std::filesystem::current_path(saved);
        ASSERT_NE(h, platform::InvalidHandle);
        struct stat info;
        struct stat directory;
        ASSERT_EQ(fstat(h, &info), 0);
        ASSERT_EQ(stat(dir.path().c_str(), &directory), 0);
        EXPECT_EQ(info.st_dev, directory.st_dev);
        EXPECT_TRUE(entries(dir.path()).empty());
        platform::closeFile(h);
    }
}

TEST(WorkFile, ADirectoryThatCannotHoldOneIsRefused) {
    ScratchDir dir;
    dir.write("plain", "a file, not a directory");
    // One path does not exist and the other goes through a regular file as if it were a directory.
    // The checks after the loop show that a refusal neither creates the missing directory nor
    // touches the plain file.
    const std::string unusable[] = {dir.file("missing") + "/", dir.file("plain") + "/"};
    for (const Way& way : Ways) {
        for (const std::string& directory : unusable) {
            SCOPED_TRACE(std::string(way.what) + " " + directory);
            EXPECT_EQ(way.open(directory), platform::InvalidHandle);
        }
    }
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"plain"});
    EXPECT_EQ(dir.read("plain"), "a file, not a directory");
}

// A run that makes its work files late asks first whether it could make
// them: the answer is what making one gives, for every kind of directory,
// and asking leaves nothing behind.
TEST(WorkFile, AskingWhetherADirectoryCanHoldOneAgreesWithMakingOne) {
    ScratchDir dir;
    dir.write("plain", "a file, not a directory");
    std::filesystem::create_directory(dir.file("closed"));
    std::filesystem::create_directory(dir.file("readable"));
    // Mode 0 allows neither listing nor entering the directory. Mode 0500 below lets the owner
    // list and enter it but not add an entry, so it tests the write permission alone.
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.file("readable").c_str(), 0500), 0);
    ASSERT_EQ(symlink(dir.path().c_str(), dir.file("link").c_str()), 0);
    const std::filesystem::path saved = std::filesystem::current_path();
    // The cases "" and "readable/.." are relative and resolve against this directory. The second
    // passes through "readable", for which the search permission in 0500 is enough, and ends in
    // the writable scratch directory.
    std::filesystem::current_path(dir.path());
    const struct {
        std::string directory;
        bool usable;  // for a user other than root
    } cases[] = {
        {dir.path(), true},
        {dir.path() + "/", true},
        {"", true},  // the current directory
        {"readable/..", true},
        {dir.file("link") + "/", true},
        {dir.file("missing") + "/", false},
        {dir.file("plain"), false},
        {dir.file("plain") + "/", false},
        {dir.file("closed") + "/", false},
        {dir.file("readable") + "/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        const platform::FileHandle h = platform::openWorkFile(c.directory);
        // This agreement must hold for any user, so it stands outside the check for root.
        EXPECT_EQ(platform::workDirectoryUsable(c.directory), h != platform::InvalidHandle);
        // Root is not bound by the permission bits and can make files in "closed" and "readable"
        // too, so the expected column is compared only for other users.
        if (geteuid() != 0) {
            EXPECT_EQ(h != platform::InvalidHandle, c.usable);
        }
        platform::closeFile(h);
    }
    std::filesystem::current_path(saved);
    // The modes must be restored before the last two checks, because entries() cannot list a
    // directory of mode 0.
    chmod(dir.file("closed").c_str(), 0700);
    chmod(dir.file("readable").c_str(), 0700);
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"closed", "link", "plain", "readable"}));
    EXPECT_TRUE(entries(dir.file("closed")).empty());
    EXPECT_TRUE(entries(dir.file("readable")).empty());
}

// Whatever stands under the names the MS-DOS program used is no concern of
// a run: it is neither followed, nor changed, nor in the way.
TEST(WorkFile, FilesPlantedUnderTheOldNamesAreLeftAlone) {
    ScratchDir dir;
    dir.write("victim", "precious");
    // If a run opened one of these names for writing, the symbolic link and the hard link would
    // both lead it to the contents of "victim", and the FIFO could block it until a reader came.
    // The names are listed after planting, so any added or removed entry shows up.
    ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("Zartmp01.tmp").c_str()), 0);
    ASSERT_EQ(link(dir.file("victim").c_str(), dir.file("ZarTmp02.tmp").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("ZARVORC0.TMP").c_str(), 0600), 0);
    const std::set<std::string> planted = entries(dir.path());
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.what);
        const platform::FileHandle h = way.open(dir.path() + "/");
        ASSERT_NE(h, platform::InvalidHandle);
        EXPECT_EQ(platform::writeFile(h, "work", 4), 4);
        platform::closeFile(h);
    }
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_EQ(entries(dir.path()), planted);
}

TEST(WorkFile, InMemoryNeedsNoDirectory) {
    // The place is a setting shared by the whole process. It goes back to Directory before any
    // expectation, so a failing ASSERT cannot leave it on Memory for later tests; the handle
    // opened meanwhile is used after the switch.
    platform::setWorkFilePlace(platform::WorkFilePlace::Memory);
    const platform::FileHandle h = platform::openWorkFile("/nonexistent/");
    const bool usable = platform::workDirectoryUsable("/nonexistent/");
    platform::setWorkFilePlace(platform::WorkFilePlace::Directory);
    EXPECT_EQ(usable, h != platform::InvalidHandle);
    // With the place back on Directory the same path is refused, which shows that the earlier
    // answer came from the setting and not from the path.
    EXPECT_FALSE(platform::workDirectoryUsable("/nonexistent/"));
#if defined(__linux__)
    ASSERT_NE(h, platform::InvalidHandle);
    EXPECT_EQ(platform::writeFile(h, "in memory", 9), 9);
    EXPECT_EQ(platform::fileSize(h), 9);
    platform::closeFile(h);
#else
    EXPECT_EQ(h, platform::InvalidHandle);
#endif
    EXPECT_EQ(platform::openWorkFile("/nonexistent/"), platform::InvalidHandle);
}

// A process killed at once, with no chance to clean up, leaves nothing.
TEST(WorkFile, AKilledProcessLeavesNothingBehind) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.what);
        ScratchDir dir;
        int ready[2];
        // The pipe tells the parent that the child has made and written its file. Without it the
        // kill could come before the file existed, and the empty directory would prove nothing.
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const platform::FileHandle h = way.open(dir.path() + "/");
            const char ok =
                h != platform::InvalidHandle && platform::writeFile(h, "half a song", 11) == 11
                    ? 'y'
                    : 'n';
            (void)!write(ready[1], &ok, 1);
            // Keeps the child alive with its handle open until SIGKILL, which no handler can
            // catch, so neither closeFile nor any exit code runs.
            pause();
            _exit(0);
        }
        char ok = 'n';
        ASSERT_EQ(read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y');
        kill(child, SIGKILL);
        int status = 0;
        // Waiting comes before the directory is listed: once the child is reaped, its descriptors
        // are closed and whatever it would leave is there to be seen.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(ready[0]);
        close(ready[1]);
        EXPECT_TRUE(entries(dir.path()).empty());
    }
}

// Runs sharing a work directory, each making a work file, using it and
// closing it over and over: every one must succeed.
TEST(WorkFile, RunsSharingADirectoryNeverRefuseEachOther) {
    ScratchDir dir;
    constexpr int Runners = 8;
    constexpr int Rounds = 1500;
    std::vector<pid_t> runners;
    for (int r = 0; r < Runners; ++r) {
        // Each child leaves through _exit, so it neither goes on with the parent's loop nor runs
        // the destructor of ScratchDir on the directory that the others still use.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < Rounds; ++i) {
                // Alternates the two ways, 750 rounds each, so that files made by name and files
                // made the usual way meet in the same directory at the same time.
                const Way& way = Ways[i % 2];
                const platform::FileHandle h = way.open(dir.path() + "/");
                if (h == platform::InvalidHandle || platform::writeFile(h, "x", 1) != 1) {
                    ++failures;
                }
                platform::closeFile(h);
            }
            // An exit status keeps only 8 bits, so 256 failures would read as 0. The cap of 100
            // keeps a failing run from looking like a good one; the sum over 8 runs is then at
            // most 800.
            _exit(failures > 100 ? 100 : failures);
        }
        runners.push_back(pid);
    }
    int failures = 0;
    for (pid_t pid : runners) {
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        failures += WEXITSTATUS(status);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(entries(dir.path()).empty());
}

}  // namespace
