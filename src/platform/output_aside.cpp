// Platform layer: standard output put aside.
#include "platform/output_aside.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

OutputToErrorStream::OutputToErrorStream() {
    // Text buffered earlier must leave while the descriptor still leads to the real standard
    // output.
    std::fflush(stdout);
    savedOutput = ::dup(STDOUT_FILENO);
    if (savedOutput >= 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
}

OutputToErrorStream::~OutputToErrorStream() {
    // Messages still buffered go to standard error here; flushed after the restore, they would
    // land in the listing.
    std::fflush(stdout);
    if (savedOutput >= 0) {
        ::dup2(savedOutput, STDOUT_FILENO);
        ::close(savedOutput);
    }
}

}  // namespace platform
