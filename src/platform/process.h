// Platform layer: other programs (a MIDI player) found on PATH and run without
// a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The first executable regular file called name in the directories of PATH,
// as a path; empty when there is none (or name holds a '/').
std::string findOnPath(std::string_view name);

struct ProgramEnd {
    bool started = false;
    int exitStatus = -1;    // its exit code, or 128 + the number of the signal that ended it
    int interruptedBy = 0;  // the ending signal that stopped the wait, if one did
};

// Starts the program at argv[0] with the words of argv, as they are (no
// shell ever reads them), and waits for its end. When SIGINT, SIGTERM or
// SIGHUP reaches this process meanwhile, the program is asked to end
// (SIGTERM), its end is awaited and the signal is given back in
// interruptedBy: the caller cleans up and then ends by it (endBySignal).
ProgramEnd runProgram(const std::vector<std::string>& argv);

// Ends the process by the signal, as if it had not been caught.
[[noreturn]] void endBySignal(int signalNumber);

}  // namespace platform
