// The texts of zarvo's console other than the numbered reports: progress,
// closing lines and the names that reports take as arguments, in both
// languages.
#pragma once

#include <cstdint>

enum class ConsoleText : std::uint8_t {
    Reading,          // %s: the source
    ExpandingMacros,  // pass 1
    Interpreting,     // pass 2
    WritingFile,      // %s: the output
    WritingHeader,    // %d: the format, %d: the number of tracks
    WritingTrack,     // %d: the track's number
    MidiComplete,
    Timing,          // %s %ld %s: colour, seconds, colour
    OmittedReports,  // %ld: how many were left out
    LabelsName,      // the argument of error 36 for labels
    TempoName,       // the kinds of unusable meta events of an imported file
    TimeSignatureName,
    KeySignatureName,
};

// The text in the run's language; a format where the comment names
// conversions, to be filled by printf.
const char* consoleText(ConsoleText text);
