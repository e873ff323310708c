// Platform layer: other programs run without a shell. A WebAssembly host
// starts no processes: there nothing is found and nothing is run.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/system.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::array<int, 3> InterruptingSignals{SIGINT, SIGTERM, SIGHUP};
constexpr long WaitStepNanoseconds = 100'000'000;

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return WEXITSTATUS(waitStatus);
    }
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : -1;
}

int waitFor(pid_t child) {
    int waitStatus = 0;
    while (::waitpid(child, &waitStatus, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return statusOf(waitStatus);
}

}  // namespace

std::string findOnPath(std::string_view name) {
#ifdef __EMSCRIPTEN__
    return "";
#endif
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return "";
    }
    const std::optional<std::string> path = environmentVariable("PATH");
    if (!path) {
        return "";
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path->find(':', start);
        std::string directory = path->substr(start, end - start);
        // An empty entry is the current directory, which a careful search
        // leaves out: a file dropped there must not become the player.
        if (!directory.empty()) {
            std::string candidate = directory + "/" + std::string(name);
            if (isExecutableFile(candidate)) {
                return candidate;
            }
        }
        if (end == std::string::npos) {
            return "";
        }
        start = end + 1;
    }
}

ProgramEnd runProgram(const std::vector<std::string>& argv) {
    ProgramEnd result;
#ifdef __EMSCRIPTEN__
    return result;
#endif
    if (argv.empty()) {
        return result;
    }
    std::vector<char*> words;
    for (const std::string& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);

    // The interrupting signals wait in this process while the program runs,
    // so that the wait below sees them; the program itself starts with the
    // mask this process had.
    sigset_t interrupting;
    sigemptyset(&interrupting);
    for (int signalNumber : InterruptingSignals) {
        sigaddset(&interrupting, signalNumber);
    }
    sigset_t saved;
    ::sigprocmask(SIG_BLOCK, &interrupting, &saved);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &saved);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, words[0], nullptr, &attributes, words.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        ::sigprocmask(SIG_SETMASK, &saved, nullptr);
        return result;
    }
    result.started = true;
    for (;;) {
        int waitStatus = 0;
        const pid_t ended = ::waitpid(child, &waitStatus, WNOHANG);
        if (ended == child) {
            result.exitStatus = statusOf(waitStatus);
            break;
        }
        if (ended < 0 && errno != EINTR) {
            break;
        }
        const timespec step{0, WaitStepNanoseconds};
        const int signalNumber = ::sigtimedwait(&interrupting, nullptr, &step);
        if (signalNumber > 0) {
            ::kill(child, SIGTERM);
            result.exitStatus = waitFor(child);
            result.interruptedBy = signalNumber;
            break;
        }
    }
    // A Ctrl-C reaches the program too, which may end before this process
    // has looked: the signal is still waiting here.
    if (result.interruptedBy == 0) {
        const timespec none{0, 0};
        const int signalNumber = ::sigtimedwait(&interrupting, nullptr, &none);
        result.interruptedBy = signalNumber > 0 ? signalNumber : 0;
    }
    ::sigprocmask(SIG_SETMASK, &saved, nullptr);
    return result;
}

void endBySignal(int signalNumber) {
    std::fflush(stdout);
    ::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    ::_exit(128 + signalNumber);
}

}  // namespace platform
