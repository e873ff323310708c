// Tests of the clean-up of registered temporary files when a signal ends
// the process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/path.h"
#include "platform/system.h"
#include "support/scratch_dir.h"

namespace {

TEST(TerminationCleanup, DeletesRegisteredFilesAndEndsByTheSignal) {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        ScratchDir dir;
        dir.write("one.tmp", "1");
        dir.write("two.tmp", "2");
        dir.write("kept.tmp", "3");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The test runner may have left a signal ignored; the clean-up
            // only takes over signals that would end the process.
            signal(signalNumber, SIG_DFL);
            platform::installTerminationCleanup();
            if (!platform::registerTemporaryFile(dir.file("one.tmp")) ||
                !platform::registerTemporaryFile(dir.file("kept.tmp")) ||
                !platform::registerTemporaryFile(dir.file("two.tmp"))) {
                _exit(1);
            }
            platform::unregisterTemporaryFile(dir.file("kept.tmp"));
            raise(signalNumber);
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signalNumber << " status " << status;
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_FALSE(dir.exists("one.tmp")) << signalNumber;
        EXPECT_FALSE(dir.exists("two.tmp")) << signalNumber;
        EXPECT_TRUE(dir.exists("kept.tmp")) << signalNumber;
    }
}

TEST(TerminationCleanup, LeavesAnIgnoredSignalIgnored) {
    ScratchDir dir;
    dir.write("one.tmp", "1");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGHUP, SIG_IGN);  // as under nohup
        platform::installTerminationCleanup();
        platform::registerTemporaryFile(dir.file("one.tmp"));
        raise(SIGHUP);
        _exit(7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(dir.exists("one.tmp"));
}

TEST(TemporaryFiles, HoldAFixedNumberOfPathsThatFitTheLimit) {
    const std::string base = "/nonexistent/zarvo-slot-";
    for (int i = 0; i < platform::MaxTemporaryFiles; ++i) {
        ASSERT_TRUE(platform::registerTemporaryFile(base + std::to_string(i))) << i;
    }
    EXPECT_FALSE(platform::registerTemporaryFile(base + "extra"));
    platform::unregisterTemporaryFile(base + "3");
    EXPECT_TRUE(platform::registerTemporaryFile(base + "extra"));
    for (int i = 0; i < platform::MaxTemporaryFiles; ++i) {
        platform::unregisterTemporaryFile(base + std::to_string(i));
    }
    platform::unregisterTemporaryFile(base + "extra");

    const std::size_t longest = platform::MaxTemporaryPath - 1;
    EXPECT_FALSE(platform::registerTemporaryFile("/" + std::string(longest, 'x')));
    EXPECT_TRUE(platform::registerTemporaryFile("/" + std::string(longest - 1, 'x')));
    platform::unregisterTemporaryFile("/" + std::string(longest - 1, 'x'));
    EXPECT_FALSE(platform::registerTemporaryFile(""));
}

// A signal that comes while the ending signals are held back (between the
// creation of a file and its registration) waits for the hold to end, and
// then finds the file registered: it is deleted and the process ends by it.
TEST(TerminationCleanup, HeldSignalComesAfterTheRegistration) {
    ScratchDir dir;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGTERM, SIG_DFL);
        platform::installTerminationCleanup();
        {
            platform::EndingSignalsHeld held;
            raise(SIGTERM);  // pending, not delivered
            dir.write("work.tmp", "w");
            if (!platform::registerTemporaryFile(dir.file("work.tmp"))) {
                _exit(1);
            }
        }
        _exit(2);  // never reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(dir.exists("work.tmp"));
}

TEST(TemporaryFiles, DeleteTemporaryFilesTakesWhatIsStillRegistered) {
    ScratchDir dir;
    dir.write("left.tmp", "1");
    dir.write("kept.tmp", "2");
    ASSERT_TRUE(platform::registerTemporaryFile(dir.file("left.tmp")));
    platform::deleteTemporaryFiles();
    EXPECT_FALSE(dir.exists("left.tmp"));
    EXPECT_TRUE(dir.exists("kept.tmp"));
    // The slot is free again.
    dir.write("left.tmp", "3");
    platform::deleteTemporaryFiles();
    EXPECT_TRUE(dir.exists("left.tmp"));
}

}  // namespace
