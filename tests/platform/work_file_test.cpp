// Tests of the private work file: refusals, permissions and the lock that
// keeps two runs sharing a work directory apart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/system.h"
#include "support/scratch_dir.h"

namespace {

constexpr const char* WorkName = "Zartmp01.tmp";

TEST(PrivateWorkFile, IsCreatedOwnerOnlyAndReusesAStaleFileOfOurOwn) {
    ScratchDir dir;
    platform::FileHandle h = platform::openPrivateWorkFile(dir.file(WorkName));
    ASSERT_NE(h, platform::InvalidHandle);
    struct stat info;
    ASSERT_EQ(fstat(h, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::writeFile(h, "left over", 9), 9);
    platform::closeFile(h);
    chmod(dir.file(WorkName).c_str(), 0644);

    h = platform::openPrivateWorkFile(dir.file(WorkName));
    ASSERT_NE(h, platform::InvalidHandle);
    EXPECT_EQ(platform::fileSize(h), 0);
    ASSERT_EQ(fstat(h, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    platform::closeFile(h);
}

TEST(PrivateWorkFile, RefusesSymbolicLinksHardLinksAndOtherKindsOfFile) {
    ScratchDir dir;
    dir.write("victim", "precious");
    struct Case {
        const char* what;
        bool (*plant)(const ScratchDir&);
    };
    const Case cases[] = {
        {"symbolic link to a file",
         [](const ScratchDir& d) {
             return symlink(d.file("victim").c_str(), d.file(WorkName).c_str()) == 0;
         }},
        {"dangling symbolic link",
         [](const ScratchDir& d) {
             return symlink(d.file("absent").c_str(), d.file(WorkName).c_str()) == 0;
         }},
        {"hard link",
         [](const ScratchDir& d) {
             return link(d.file("victim").c_str(), d.file(WorkName).c_str()) == 0;
         }},
        {"directory",
         [](const ScratchDir& d) { return mkdir(d.file(WorkName).c_str(), 0700) == 0; }},
        {"fifo", [](const ScratchDir& d) { return mkfifo(d.file(WorkName).c_str(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.plant(dir)) << c.what;
        EXPECT_EQ(platform::openPrivateWorkFile(dir.file(WorkName)), platform::InvalidHandle)
            << c.what;
        EXPECT_EQ(dir.read("victim"), "precious") << c.what;
        EXPECT_FALSE(dir.exists("absent")) << c.what;
        std::filesystem::remove(dir.file(WorkName));
    }
}

TEST(PrivateWorkFile, RefusesAFileAnotherUserOwns) {
    ScratchDir dir;
    dir.write(WorkName, "theirs");
    const uid_t other = geteuid() == 65534 ? 65533 : 65534;
    if (chown(dir.file(WorkName).c_str(), other, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "cannot give a file to another user here";
    }
    EXPECT_EQ(platform::openPrivateWorkFile(dir.file(WorkName)), platform::InvalidHandle);
    EXPECT_EQ(dir.read(WorkName), "theirs");
}

// A child that opens the work file, writes a mark into it, reports through a
// pipe and keeps the file open until the parent writes to the other pipe.
struct LockHolder {
    pid_t pid = -1;
    int release = -1;

    explicit LockHolder(const std::string& path) {
        int ready[2], hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(hold[1]);
            platform::FileHandle h = platform::openPrivateWorkFile(path);
            char ok =
                h != platform::InvalidHandle && platform::writeFile(h, "held", 4) == 4 ? 'y' : 'n';
            if (write(ready[1], &ok, 1) != 1) {
                _exit(3);
            }
            char ignored;
            (void)!read(hold[0], &ignored, 1);
            _exit(ok == 'y' ? 0 : 2);
        }
        close(ready[1]);
        close(hold[0]);
        release = hold[1];
        char ok = 'n';
        if (read(ready[0], &ok, 1) != 1 || ok != 'y') {
            pid = -1;
        }
        close(ready[0]);
    }
    // Lets the child close the file and end; gives its exit status.
    int finish() {
        close(release);
        int status = -1;
        waitpid(pid, &status, 0);
        return status;
    }
};

TEST(PrivateWorkFile, ASecondOpenerDoesNotGetTheFileWhileTheFirstHoldsIt) {
    ScratchDir dir;
    const std::string path = dir.file(WorkName);
    LockHolder holder(path);
    ASSERT_GT(holder.pid, 0);

    EXPECT_EQ(platform::tryOpenPrivateWorkFile(path), platform::InvalidHandle);
    // The refused opener must not have truncated the holder's data either.
    EXPECT_EQ(dir.read(WorkName), "held");

    int status = holder.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    platform::FileHandle h = platform::tryOpenPrivateWorkFile(path);
    ASSERT_NE(h, platform::InvalidHandle);
    EXPECT_EQ(platform::fileSize(h), 0);
    platform::closeFile(h);
}

// Waits until some process or thread is blocked waiting for a lock on the
// file with this inode, as /proc/locks lists it ("->" lines). Gives false
// when that cannot be seen, after which the tests still hold, only less
// sharply.
bool waitUntilSomeoneWaitsForTheLock(ino_t inode) {
    const std::string needle = ":" + std::to_string(inode) + " ";
    for (int attempt = 0; attempt < 20000; ++attempt) {
        std::ifstream locks("/proc/locks");
        if (!locks) {
            return false;
        }
        std::string line;
        while (std::getline(locks, line)) {
            if (line.find("->") != std::string::npos && line.find(needle) != std::string::npos) {
                return true;
            }
        }
        usleep(500);
    }
    return false;
}

ino_t inodeOf(platform::FileHandle h) {
    struct stat info;
    return fstat(h, &info) == 0 ? info.st_ino : 0;
}

TEST(PrivateWorkFile, AWaitingOpenerGetsTheFileOnceItIsReleased) {
    ScratchDir dir;
    const std::string path = dir.file(WorkName);
    platform::FileHandle first = platform::openPrivateWorkFile(path);
    ASSERT_NE(first, platform::InvalidHandle);
    ASSERT_EQ(platform::writeFile(first, "first run", 9), 9);

    std::atomic<platform::FileHandle> second{platform::InvalidHandle};
    std::thread waiter([&] { second = platform::openPrivateWorkFile(path); });
    waitUntilSomeoneWaitsForTheLock(inodeOf(first));
    EXPECT_EQ(second.load(), platform::InvalidHandle);
    EXPECT_EQ(dir.read(WorkName), "first run");

    platform::closeFile(first);
    waiter.join();
    ASSERT_NE(second.load(), platform::InvalidHandle);
    // The file is truncated only once the lock is held.
    EXPECT_EQ(platform::fileSize(second), 0);
    platform::closeFile(second);
}

TEST(PrivateWorkFile, AWaiterWhoseFileWasDeletedMeanwhileOpensTheNewOne) {
    ScratchDir dir;
    const std::string path = dir.file(WorkName);
    platform::FileHandle first = platform::openPrivateWorkFile(path);
    ASSERT_NE(first, platform::InvalidHandle);
    const ino_t oldInode = inodeOf(first);

    std::atomic<platform::FileHandle> second{platform::InvalidHandle};
    std::thread waiter([&] { second = platform::openPrivateWorkFile(path); });
    waitUntilSomeoneWaitsForTheLock(oldInode);
    // The first run ends as a run does: it deletes its work file, then
    // closes it.
    ASSERT_TRUE(platform::deleteFile(path));
    platform::closeFile(first);
    waiter.join();

    ASSERT_NE(second.load(), platform::InvalidHandle);
    struct stat named;
    ASSERT_EQ(lstat(path.c_str(), &named), 0);
    // Had the waiter kept the deleted file, its inode would still be in use
    // and could not be the one the name now has.
    EXPECT_EQ(inodeOf(second), named.st_ino);
    platform::closeFile(second);
}

// A registered work file is deleted by an ending signal; one whose lock is
// still being waited for belongs to the other run, and a signal during the
// wait (which it must be able to end) leaves that file alone.
TEST(RegisteredWorkFile, IsDeletedByASignalButNotWhileItsLockIsWaitedFor) {
    ScratchDir dir;
    const std::string path = dir.file(WorkName);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGTERM, SIG_DFL);
        platform::installTerminationCleanup();
        if (platform::openRegisteredWorkFile(path) == platform::InvalidHandle) {
            _exit(1);
        }
        raise(SIGTERM);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_FALSE(dir.exists(WorkName));

    platform::FileHandle first = platform::openPrivateWorkFile(path);
    ASSERT_NE(first, platform::InvalidHandle);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGTERM, SIG_DFL);
        platform::installTerminationCleanup();
        platform::openRegisteredWorkFile(path);
        _exit(2);
    }
    waitUntilSomeoneWaitsForTheLock(inodeOf(first));
    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(dir.exists(WorkName));
    platform::closeFile(first);
}

// Runs sharing a work directory, each taking the work file, using it and
// ending as a run does (deleting it, then closing it) over and over: every
// open must succeed, also the one that opens the file just as its holder
// deletes it.
TEST(PrivateWorkFile, RunsEndingAroundEachOtherNeverRefuseTheFile) {
    ScratchDir dir;
    const std::string path = dir.file(WorkName);
    constexpr int Runners = 8;
    constexpr int Rounds = 1500;
    std::vector<pid_t> runners;
    for (int r = 0; r < Runners; ++r) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < Rounds; ++i) {
                const platform::FileHandle h = platform::openPrivateWorkFile(path);
                if (h == platform::InvalidHandle || platform::writeFile(h, "x", 1) != 1) {
                    ++failures;
                    continue;
                }
                platform::deleteFile(path);
                platform::closeFile(h);
            }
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
    EXPECT_FALSE(dir.exists(WorkName));
}

}  // namespace
