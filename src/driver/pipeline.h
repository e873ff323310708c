// The driver: the fixed sequence of stages and the exit status of a run.
#pragma once

#include <functional>

struct SourceMap;

// Runs the program on the command line and gives its exit status.
int runZarvo(int argc, char** argv);

// One run on a command line, from the defaults to the written file, in a
// process that runZarvo (or a test or fuzz target, which runs many) has set
// up: the stage hooks installed, the banner printed, the generator seeded.
// afterWriting, when given, runs once the MIDI file has been written, while
// the run's temporary files still exist; sourceMap, when given, is filled
// with the source position of every event written.
int runCompiler(int argc, char** argv, const std::function<void()>& afterWriting = nullptr,
                SourceMap* sourceMap = nullptr);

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
