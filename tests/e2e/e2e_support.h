// Whole-program test support: running the built binaries in a temporary
// directory and decoding the MIDI files they write.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace e2e {

struct RunResult {
    int status = -1;  // exit code, or 128 + signal number
    std::string out;
    std::string err;
};

// Runs binary with args in dir. TMP and TEMP are set to dir and TMPDIR and
// NO_COLOR are unset unless env overrides them ("NAME=value"; "NAME=" unsets
// NAME). stdinText is written to standard input, which is then closed.
RunResult run(const std::string& binary, const std::vector<std::string>& args,
              const std::string& dir, const std::string& stdinText = "",
              const std::vector<std::string>& env = {});

// Runs binary with args in a child that first calls setUp, which arranges the
// standard streams, the directory and the environment itself (false ends the
// child with 126). Gives the exit code, or 128 + the signal number.
int runPrepared(const std::string& binary, const std::vector<std::string>& args,
                const std::function<bool()>& setUp);

// In a forked child: replaces it by binary with args; 127 when that fails.
[[noreturn]] void execProgram(const std::string& binary, const std::vector<std::string>& args);

// One event with its absolute tick: the status byte and data; for meta events
// FF, the type and the data (length left out); for system exclusive F0 and the
// data without the length.
struct MidiEvent {
    long tick = 0;
    std::vector<std::uint8_t> bytes;
};

struct MidiFile {
    bool ok = false;
    std::string error;
    int format = -1;
    int trackCount = 0;
    int division = 0;
    std::vector<std::vector<MidiEvent>> tracks;
};

MidiFile decodeMidi(const std::string& bytes);

// "tick HH HH ..." per event, one per line, upper-case hexadecimal.
std::string dumpTrack(const std::vector<MidiEvent>& track);

// Runs midicsv on the file; true when it reads it without complaint.
bool midicsvReads(const std::string& path, std::string* csv = nullptr);

// The names in a directory ("." and ".." left out): what a run left behind.
std::set<std::string> directoryEntries(const std::string& path);

}  // namespace e2e
