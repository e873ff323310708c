// Platform layer: the standard streams as the source and the output of a run
// ("-" on the command line).
#pragma once

#include "platform/file_system.h"

namespace platform {

// A handle of its own on standard input, for a reader that closes what it
// reads; InvalidHandle when there is none.
FileHandle duplicateStandardInput();

// Keeps standard output for the finished file alone: from now on whatever is
// written to standard output (banner, progress, reports, and what is still
// buffered for it) goes to standard error, and dataOutput() gives the stream that was standard
// output. False when the streams cannot be rearranged.
bool keepStandardOutputForData();

// Where a file that goes to standard output is written: the stream kept by
// keepStandardOutputForData, else standard output itself.
FileHandle dataOutput();

}  // namespace platform
