// Tests of the environment, clock, random numbers and the key read.
#include "platform/system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <vector>

namespace {

TEST(Random, FollowsTheClassicGeneratorForASeed) {
    platform::seedRandom(1);
    // These follow from state = state * 1103515245 + 12345, giving state / 65536 % 32768. From
    // seed 1 the state becomes 1103527590, and 1103527590 / 65536 is 16838.
    const std::vector<int> expected{16838, 5758, 10113, 17515, 31051};
    std::vector<int> got;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        got.push_back(platform::nextRandom());
    }
    EXPECT_EQ(got, expected);

    platform::seedRandom(12345);
    std::vector<int> first, second;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(platform::nextRandom());
    }
    // Seeding again has to reset the whole state, whatever was drawn before, so that both runs of
    // 1000 agree.
    platform::seedRandom(12345);
    for (int i = 0; i < 1000; ++i) {
        second.push_back(platform::nextRandom());
    }
    EXPECT_EQ(first, second);
    for (int value : first) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, platform::RandomMax);
    }
}

TEST(Environment, GivesSetVariablesAndNothingForUnsetOnes) {
    setenv("ZARVO_TEST_VARIABLE", "/some/dir", 1);
    EXPECT_EQ(platform::environmentVariable("ZARVO_TEST_VARIABLE"), "/some/dir");
    setenv("ZARVO_TEST_VARIABLE", "", 1);
    // A variable set to nothing is still set: the result holds an empty string and differs from
    // nullopt.
    EXPECT_EQ(platform::environmentVariable("ZARVO_TEST_VARIABLE"), "");
    unsetenv("ZARVO_TEST_VARIABLE");
    EXPECT_EQ(platform::environmentVariable("ZARVO_TEST_VARIABLE"), std::nullopt);

    // The value is bracketed by two clock readings, so a second that ticks over in between does
    // not fail the test.
    const long before = static_cast<long>(std::time(nullptr));
    const long now = platform::currentSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, static_cast<long>(std::time(nullptr)));
}

// Runs body in a child whose standard input is the given descriptor; gives
// the child's exit status. An alarm guards against a read that never ends.
template <typename Body>
int inChildWithInput(int input, Body body) {
    pid_t child = fork();
    if (child == 0) {
        // The alarm's default action kills the child, so a stuck read shows up as an end by
        // signal, not as an exit code.
        alarm(20);
        if (dup2(input, STDIN_FILENO) < 0) {
            _exit(100);
        }
        // _exit skips the exit handlers and the unflushed output that the child inherited from the
        // test runner.
        _exit(body());
    }
    int status = -1;
    waitpid(child, &status, 0);
    // This is the raw value from waitpid, so callers check WIFEXITED before they take the exit
    // code out of it.
    return status;
}

TEST(ReadKey, FromAPipeReadsOneByteAndGivesMinusOneAtTheEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "\xE9q", 2), 2);
    // Closed before the fork, so that the child inherits no writing end; otherwise its third read
    // would never see the end of input.
    close(fds[1]);
    int status = inChildWithInput(fds[0], [] {
        // The byte 0xE9 must come back as 233. As a signed char it would be negative, and 0xFF
        // could not be told from the -1 that marks the end.
        if (platform::readKeyWithoutEcho() != 0xE9 || platform::readKeyWithoutEcho() != 'q') {
            return 1;
        }
        return platform::readKeyWithoutEcho() == -1 ? 0 : 2;
    });
    close(fds[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ReadKey, OnATerminalReadsWithoutWaitingForTheLineAndRestoresTheSettings) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The other side can be opened only after it has been granted and unlocked.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before;
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    // Line mode and echo must be on beforehand, or finding them on afterwards would prove nothing.
    ASSERT_TRUE((before.c_lflag & ICANON) && (before.c_lflag & ECHO));
    // No line end follows: a read in line mode would wait forever (and the
    // alarm would end the child).
    ASSERT_EQ(write(master, "k", 1), 1);
    int status = inChildWithInput(slave, [] {
        if (platform::readKeyWithoutEcho() != 'k') {
            return 1;
        }
        termios after;
        if (tcgetattr(STDIN_FILENO, &after) != 0) {
            return 2;
        }
        // Checked inside the child right after the read; the codes 1 to 3 tell which step failed.
        return (after.c_lflag & ICANON) && (after.c_lflag & ECHO) ? 0 : 3;
    });
    close(slave);
    close(master);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
