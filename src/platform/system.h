// Platform layer: environment, clock, keyboard, random numbers and the
// clean-up of temporary files when a signal ends the process.
#pragma once

#include <signal.h>

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

std::optional<std::string> environmentVariable(const char* name);

// Opens the null device on each of the standard input, output and error
// streams that the process was started without. Otherwise the next file
// opened would take that number, and console text would be written into it.
void reserveStandardStreams();

// Current time in whole seconds.
long currentSeconds();

// Waits for one key and gives it without echo. On a terminal the terminal is
// put into raw mode for the read; otherwise one byte is read from standard
// input. The end of input gives -1, so a pipe never blocks forever.
int readKeyWithoutEcho();

// Pseudo-random numbers from 0 to RandomMax, like the C library's rand.
constexpr int RandomMax = 32767;
void seedRandom(unsigned seed);
int nextRandom();

// Temporary files that must not survive the process: on SIGINT, SIGTERM,
// SIGHUP and SIGPIPE each registered path is deleted and the process then
// ends by that signal. Normal ends delete their files themselves and unregister them.
// At most MaxTemporaryFiles paths are held at once, each shorter than
// MaxTemporaryPath bytes; registering more, or a longer one, fails. Work
// files live in a work directory that may itself be nearly as long as a file
// name may be, so the bound is the system's, not that of source file names.
constexpr int MaxTemporaryFiles = 8;
constexpr std::size_t MaxTemporaryPath = 4096;
bool registerTemporaryFile(const std::string& path);
void unregisterTemporaryFile(const std::string& path);
void installTerminationCleanup();
// Deletes and unregisters every registered file: at the end of a program
// that stopped while their owners still held them.
void deleteTemporaryFiles();

// Holds back the ending signals of installTerminationCleanup for its life (or
// until release), so that a file created and then registered is never left
// behind by a signal that falls between the two steps. A signal that came
// meanwhile is delivered when the hold ends.
struct EndingSignalsHeld {
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
    void release();  // lets them through again, as before the hold
    void hold();     // holds them back again after release

  private:
    bool held = false;
    sigset_t savedMask{};  // the caller's
};

}  // namespace platform
