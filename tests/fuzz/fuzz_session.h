// What the compiler's fuzz targets share: a private work directory for the
// whole session, a fatal stop that returns to the target, and the report of a
// broken promise.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/fatal_stop.h"
#include "driver/pipeline.h"
#include "e2e/e2e_support.h"

namespace fuzz {

inline std::jmp_buf stopPoint;
inline std::string workDirectory;

[[noreturn]] inline void returnToTarget(int) {
    std::longjmp(stopPoint, 1);
}

inline void removeWorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory, ignored);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void clearWorkDirectory() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(workDirectory, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

[[noreturn]] inline void broken(const char* promise, const std::string& detail = "") {
    std::fprintf(stderr, "broken promise: %s %s\n", promise, detail.c_str());
    std::abort();
}

// Where the session's files go: a file system in memory where there is one,
// as each run makes and removes its work files, source and output.
inline std::filesystem::path sessionBase() {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code ignored;
    if (std::filesystem::is_directory(memory, ignored) && ::access(memory.c_str(), W_OK) == 0) {
        return memory;
    }
    return std::filesystem::temp_directory_path();
}

constexpr const char* SessionPrefix = "zarvo-fuzz-";

// The session directories of fuzzing processes that are gone: a process that
// a timeout, a crash or the end of a fork-mode job stops never removes its
// own, and each long campaign left hundreds of them in memory. Only names of
// the session pattern whose process no longer exists are removed.
inline void removeDeadSessions(const std::filesystem::path& base) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
        const std::string name = entry.path().filename().string();
        const std::string prefix = SessionPrefix;
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || end == name.c_str() + prefix.size() || *end != '-') {
            continue;
        }
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

// Makes the private work directory the current one and TMP, sends the console
// (and standard input when asked) to /dev/null, bounds every file at
// fileSizeLimit bytes and connects the stages with the stop returning here.
inline void startSession(rlim_t fileSizeLimit, bool silenceInput) {
    const std::filesystem::path base = sessionBase();
    removeDeadSessions(base);
    std::string pattern =
        (base / (SessionPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
        std::abort();
    }
    workDirectory = pattern;
    std::atexit(removeWorkDirectory);
    ::setenv("TMP", workDirectory.c_str(), 1);
    const int null = ::open("/dev/null", O_RDWR);
    if (silenceInput) {
        ::dup2(null, STDIN_FILENO);
    }
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{fileSizeLimit, fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    installStageHooks();
    setStopHandler(returnToTarget);
}

// What every run promises at its end: a run that succeeded wrote a valid MIDI
// file, one that failed wrote none, and nothing but the input and the MIDI
// file is left in the work directory. Clears the directory for the next run.
inline void checkRunEnd(int status, const std::string& inputName) {
    const std::string output = workDirectory + "/song.MID";
    const bool written = std::filesystem::exists(output);
    if (status == 0) {
        const e2e::MidiFile file = e2e::decodeMidi(readFile(output));
        if (!written || !file.ok) {
            broken("status 0 without a valid MIDI file:", file.error);
        }
    } else if (written) {
        broken("a failed run left a MIDI file");
    }
    for (const auto& entry : std::filesystem::directory_iterator(workDirectory)) {
        const std::string name = entry.path().filename().string();
        if (name != inputName && name != "song.MID") {
            broken("a file was left behind:", name);
        }
    }
    clearWorkDirectory();
}

}  // namespace fuzz
