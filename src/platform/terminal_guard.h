// Platform layer: the terminal mode for reading a key without echo, and its
// restoration when a signal ends the process in the middle of such a read.
#pragma once

namespace platform {

// Switches standard input, when it is a terminal, to unbuffered input without
// echo. False (and nothing changed) when it is not a terminal.
bool enterRawTerminal();
// Restores the settings enterRawTerminal found.
void leaveRawTerminal();
// The same, callable from a signal handler (only async-signal-safe calls);
// does nothing when the terminal is not in raw mode.
void restoreTerminalFromSignal();

}  // namespace platform
