// The driver: the fixed sequence of stages and the exit status of a run.
#pragma once

#include <functional>

#include "core/run_settings.h"

struct SourceMap;

// Runs the program on the command line and gives its exit status.
int runZarvo(int argc, char** argv);

// What a caller that compiles in its own process may ask of a run beyond its
// command line.
struct CompilerCall {
    // Runs once the MIDI file has been written, while the run's temporary
    // files still exist.
    std::function<void()> afterWriting;
    // Filled with the source position of every event written.
    SourceMap* sourceMap = nullptr;
    // Reports shown before the rest are only counted; at most MaxShownReports.
    long shownReportCap = MaxShownReports;
};

// One run on a command line, from the defaults to the written file, in a
// process that runZarvo (or a test or fuzz target, which runs many) has set
// up: the stage hooks installed, the banner printed, the generator seeded.
int runCompiler(int argc, char** argv, const CompilerCall& call = {});

// Fills in what the lower stages call upwards through: the source location
// of reports, the clean-up of a fatal stop, the options of O statements and
// the command families of the part interpreter.
void installStageHooks();

// Destroys the reader, the work stream, the track store and the label table if
// they still exist. Runs at every end of the program.
void runExitHandler();

// The label table of the run: created with both counts at 0 before pass 1,
// released after pass 2 (or by the exit handler).
void createLabelTable();
void releaseLabelTable();
