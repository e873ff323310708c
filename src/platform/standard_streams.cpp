// Platform layer: the standard streams as the source and the output of a run.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

FileHandle keptOutput = InvalidHandle;

}  // namespace

FileHandle duplicateStandardInput() {
    return ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
}

bool keepStandardOutputForData() {
    if (keptOutput != InvalidHandle) {
        return true;
    }
    // Not flushed first: console text still buffered for standard output is
    // written after the switch, to standard error, where the rest goes.
    const FileHandle kept = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        return false;
    }
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        ::close(kept);
        return false;
    }
    keptOutput = kept;
    return true;
}

FileHandle dataOutput() {
    return keptOutput != InvalidHandle ? keptOutput : STDOUT_FILENO;
}

}  // namespace platform
