// Test support for the control commands: a part statement text run through
// the interpreter, and short views of the events it stored.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "part/notes_song.h"

// The lines of a dump (from NotesSong) whose status byte has the given high
// nibble, e.g. 0xB0 for the controllers; "*" keeps every line.
inline std::string eventsOf(const std::string& dump, unsigned statusNibble) {
    std::istringstream lines(dump);
    std::string out;
    std::string line;
    while (std::getline(lines, line)) {
        unsigned status = 0;
        long tick = 0;
        int skipped = 0;
        // Internal-track lines start with "i<track> <tag> ".
        const char* text = line.c_str();
        if (line[0] == 'i' && std::sscanf(text, "i%*d %*d %n", &skipped) >= 0) {
            text += skipped;
        }
        if (std::sscanf(text, "%ld %x", &tick, &status) == 2 && (status & 0xF0) == statusNibble) {
            out += line + "\n";
        }
    }
    return out;
}

// The velocities of the note-ons in a dump, in order, separated by blanks.
inline std::string noteOnVelocities(const std::string& dump) {
    std::istringstream lines(dump);
    std::string out;
    std::string line;
    while (std::getline(lines, line)) {
        long tick = 0;
        unsigned status = 0, key = 0, velocity = 0;
        if (std::sscanf(line.c_str(), "%ld %x %x %x", &tick, &status, &key, &velocity) == 4 &&
            (status & 0xF0) == 0x90 && velocity != 0) {
            out += (out.empty() ? "" : " ") + std::to_string(velocity);
        }
    }
    return out;
}
