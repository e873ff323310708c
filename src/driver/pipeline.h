// The driver: the fixed sequence of stages and the exit status of a run.
#pragma once

// Runs the program on the command line and gives its exit status.
int runZarvo(int argc, char** argv);

// Ends the program at once with the status, after the exit handler has
// destroyed whatever still exists (so both work files are deleted). Used for
// the fatal stops inside a stage (a page that cannot be written, a full store).
[[noreturn]] void stopProgram(int status);

// Destroys the reader, the work stream, the track store and the label table if
// they still exist. Runs at every end of the program.
void runExitHandler();

// The label table of the run: created with both counts at 0 before pass 1,
// released after pass 2 (or by the exit handler).
void createLabelTable();
void releaseLabelTable();
