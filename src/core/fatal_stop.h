// The one way out in the middle of a stage: every fatal stop goes through
// stopProgram, so the shared objects are destroyed (and both work files
// deleted) and a test or fuzz target can take the stop over.
#pragma once

using StopHandler = void (*)(int status);

// Replaces the ending of the process: the handler gets the status after the
// clean-up and must not return (it may longjmp). nullptr restores std::exit.
void setStopHandler(StopHandler handler);

// Runs the clean-up hook, flushes the console and ends with the status.
[[noreturn]] void stopProgram(int status);

// True while the clean-up of a stop runs: an object destroyed then is
// abandoned, not finished (writing its last data could only stop again).
bool stopInProgress();
