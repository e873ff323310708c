// The converter program: command line, checks, files and the two steps.
#pragma once

// Exit codes: 0 after a complete conversion, 1 after an error, 2 when the
// user declines to overwrite the destination.
int runZarvoize(int argc, char** argv);
