// Runs the compiler on a song for the editor, in a child process of its
// own: the compiler keeps its state in globals and ends a run that cannot
// go on through a fatal stop, so each run gets a fresh copy of the process
// and its end, however it comes, leaves the server as it was. The song and
// the open documents beside it are laid out in a private directory (the
// other files of the song's directory linked in), so that includes see what
// the editor shows and nothing is written beside the song unless asked.
#pragma once

#include <map>
#include <string>
#include <vector>

enum class ReportSeverity { Error, Warning, Hint };

struct CompileReport {
    ReportSeverity severity = ReportSeverity::Error;
    int code = 0;
    // The file the report is about, as an absolute path; the song's when the
    // compiler names none.
    std::string file;
    int line = 0;    // from 1; 0 when the report has no line
    int column = 0;  // bytes from 1; 0 when the place in the line is unknown
    int length = 0;  // bytes; 0 when unknown
    std::string text;
};

struct CompileJob {
    std::string songPath;  // absolute
    // The texts of the open documents by absolute path, the song's included.
    std::map<std::string, std::string> openTexts;
    // Where the MIDI file goes; empty for none (the compiler then only
    // checks the song and writes nothing).
    std::string outputPath;
    // Words given to the compiler before the song's name.
    std::vector<std::string> options;
    int timeoutMilliseconds = 5000;
};

struct CompileOutcome {
    int status = -1;  // the compiler's exit status; -1 when it did not end by itself
    bool timedOut = false;
    bool written = false;  // the MIDI file is at the output path
    std::vector<CompileReport> reports;
    std::string console;  // what the compiler printed (the first megabytes)
};

CompileOutcome compileInChild(const CompileJob& job);

// The reports of the compiler's console in --message-format=json: the files
// it names under shownDirectory (where it ran) are the files of the song's
// directory; a report that names no file is the song's.
std::vector<CompileReport> parseJsonReports(const std::string& console,
                                            const std::string& shownDirectory,
                                            const std::string& songPath);
