// Platform layer: temporary files deleted when a signal ends the process.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/system.h"
#include "platform/terminal_guard.h"

namespace platform {

namespace {

// The signal handler may only make async-signal-safe calls, so the paths live
// in fixed buffers, and a slot is marked used only after its path is complete.
// The marks stand together, apart from the paths: every run looks at all of
// them at its end, which then touches one page of memory instead of one per
// slot.
std::array<std::array<char, MaxTemporaryPath>, MaxTemporaryFiles> paths;
std::array<volatile std::sig_atomic_t, MaxTemporaryFiles> used{};

// SIGPIPE too: output into a pipe whose reader has gone (zarvo song | head)
// ends the program as surely as an interrupt does.
constexpr std::array<int, 4> CleanupSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void onTerminationSignal(int signalNumber) {
    for (std::size_t i = 0; i < MaxTemporaryFiles; ++i) {
        if (used[i] != 0) {
            ::unlink(paths[i].data());
        }
    }
    restoreTerminalFromSignal();
    // The process must still end by this signal, so its parent sees why.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

sigset_t endingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : CleanupSignals) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
    hold();
}

EndingSignalsHeld::~EndingSignalsHeld() {
    release();
}

void EndingSignalsHeld::hold() {
    if (held) {
        return;
    }
    const sigset_t set = endingSignalSet();
    ::sigprocmask(SIG_BLOCK, &set, &savedMask);
    held = true;
}

void EndingSignalsHeld::release() {
    if (!held) {
        return;
    }
    held = false;
    ::sigprocmask(SIG_SETMASK, &savedMask, nullptr);
}

bool registerTemporaryFile(const std::string& path) {
    if (path.empty() || path.size() + 1 > MaxTemporaryPath ||
        path.find('\0') != std::string::npos) {
        return false;
    }
    for (std::size_t i = 0; i < MaxTemporaryFiles; ++i) {
        if (used[i] == 0) {
            std::memcpy(paths[i].data(), path.c_str(), path.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            used[i] = 1;
            return true;
        }
    }
    return false;
}

void unregisterTemporaryFile(const std::string& path) {
    for (std::size_t i = 0; i < MaxTemporaryFiles; ++i) {
        if (used[i] != 0 && path == paths[i].data()) {
            used[i] = 0;
            return;
        }
    }
}

void deleteTemporaryFiles() {
    for (std::size_t i = 0; i < MaxTemporaryFiles; ++i) {
        if (used[i] != 0) {
            ::unlink(paths[i].data());
            used[i] = 0;
        }
    }
}

void installTerminationCleanup() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // One clean-up at a time: the other signals wait until it has finished.
    for (int signalNumber : CleanupSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    for (int signalNumber : CleanupSignals) {
        struct sigaction previous;
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace platform
