// Platform layer: environment, clock, random numbers and the key read.
#include "platform/system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "platform/terminal_guard.h"

namespace platform {

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

void reserveStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number is taken, and every lower one is open.
        int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::close(opened);
        }
    }
}

long currentSeconds() {
    return static_cast<long>(std::time(nullptr));
}

namespace {

int readOneByte() {
    unsigned char byte;
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 1) {
            return byte;
        }
        if (n == 0 || errno != EINTR) {
            return -1;
        }
    }
}

// The generator of the classic C library rand, kept here so that a seed gives
// the same numbers on every system.
std::uint32_t randomState = 1;

}  // namespace

int readKeyWithoutEcho() {
    if (!enterRawTerminal()) {
        return readOneByte();
    }
    int key = readOneByte();
    leaveRawTerminal();
    return key;
}

void seedRandom(unsigned seed) {
    randomState = seed;
}

int nextRandom() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState / 65536u) % 32768u);
}

}  // namespace platform
