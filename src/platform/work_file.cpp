// Platform layer: work files private to one run.
#include "platform/work_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define ZARVO_HAVE_MEMORY_FILES 1
#endif

#include "platform/system.h"

namespace platform {

namespace {

WorkFilePlace workFilePlace = WorkFilePlace::Directory;

std::string directoryName(std::string_view directory) {
    return directory.empty() ? std::string(".") : std::string(directory);
}

#ifdef O_TMPFILE
// -1 with errno set; a file system without unnamed files says so with
// EOPNOTSUPP (older kernels: EISDIR), so that the caller falls back.
int openUnnamed(const std::string& directory) {
    int fd;
    do {
        fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool unnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}
#endif

}  // namespace

FileHandle openWorkFileByName(std::string_view directoryView) {
    std::string pattern = directoryName(directoryView);
    if (pattern.back() != '/') {
        pattern += '/';
    }
    pattern += ".zarvo-work.XXXXXX";
    if (pattern.size() + 1 > MaxTemporaryPath) {
        return InvalidHandle;
    }
    EndingSignalsHeld signalsHeld;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return InvalidHandle;
    }
    ::unlink(pattern.c_str());
    return fd;
}

void setWorkFilePlace(WorkFilePlace place) {
    workFilePlace = place;
}

bool workDirectoryUsable(std::string_view directoryView) {
#ifdef ZARVO_HAVE_MEMORY_FILES
    if (workFilePlace == WorkFilePlace::Memory) {
        return true;
    }
#endif
    // Through "/." the name must be a directory; creating a file in it takes
    // writing and searching it, as the effective user (a read-only file
    // system refuses writing too).
    const std::string inside = directoryName(directoryView) + "/.";
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    return ::faccessat(AT_FDCWD, inside.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
#else
    return ::access(inside.c_str(), W_OK | X_OK) == 0;
#endif
}

FileHandle openWorkFile(std::string_view directoryView) {
#ifdef ZARVO_HAVE_MEMORY_FILES
    if (workFilePlace == WorkFilePlace::Memory) {
        const int fd = ::memfd_create("zarvo-work", MFD_CLOEXEC);
        if (fd >= 0) {
            return fd;
        }
    }
#endif
    const std::string directory = directoryName(directoryView);
#ifdef O_TMPFILE
    const int unnamed = openUnnamed(directory);
    if (unnamed >= 0) {
        return unnamed;
    }
    if (!unnamedUnsupported(errno)) {
        return InvalidHandle;  // the directory is missing, no directory, or not ours to write
    }
#endif
    return openWorkFileByName(directory);
}

}  // namespace platform
