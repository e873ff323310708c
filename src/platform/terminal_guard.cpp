// Platform layer: raw terminal mode for key reads, restored on every end.
#include "platform/terminal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace platform {

namespace {

termios savedSettings;
volatile std::sig_atomic_t rawActive = 0;

}  // namespace

bool enterRawTerminal() {
    if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &savedSettings) != 0) {
        return false;
    }
    termios raw = savedSettings;
    // Signals stay on: Ctrl-C still ends the program, and the termination
    // handler then brings the echo back.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawActive = 1;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        rawActive = 0;
        return false;
    }
    return true;
}

void leaveRawTerminal() {
    if (rawActive != 0) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
        rawActive = 0;
    }
}

void restoreTerminalFromSignal() {
    if (rawActive != 0) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);  // async-signal-safe
        rawActive = 0;
    }
}

}  // namespace platform
