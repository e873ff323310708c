// Platform layer: output files that replace their destination only whole.
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system.h"

namespace platform {

namespace {

// What createFile gives a new file, before the umask.
constexpr mode_t NewFileMode = 0644;

mode_t currentUmask() {
#ifdef __EMSCRIPTEN__
    // A WebAssembly process has no umask of its own: emscripten answers 0777,
    // which left every new file with no permission at all, so that the next
    // run could not read it. New files get what the usual 022 gives.
    return 022;
#else
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
#endif
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a link of that name leads to, so that the link stays and its file
// is replaced; the name itself for anything else (a dangling link is
// replaced as it stands).
std::string resolveTarget(const std::string& destination) {
    struct stat info;
    if (::lstat(destination.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return destination;
    }
    char* resolved = ::realpath(destination.c_str(), nullptr);
    if (resolved == nullptr) {
        return destination;
    }
    std::string target(resolved);
    ::free(resolved);
    return target;
}

}  // namespace

FileHandle createReplacement(std::string_view destination, Replacement& file) {
    file.temporaryPath.clear();
    file.target = resolveTarget(std::string(destination));
    struct stat info;
    if (::stat(file.target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return createFile(file.target);
        }
        // A file that could not be opened for writing is not replaced either:
        // its write protection still keeps it.
        if (::access(file.target.c_str(), W_OK) != 0) {
            return InvalidHandle;
        }
    }
    std::string pattern = directoryOf(file.target) + "." + baseNameOf(file.target) + ".XXXXXX";
    if (pattern.size() + 1 > MaxTemporaryPath) {
        return InvalidHandle;
    }
    EndingSignalsHeld signalsHeld;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return InvalidHandle;
    }
    if (!registerTemporaryFile(pattern)) {
        ::unlink(pattern.c_str());
        ::close(fd);
        return InvalidHandle;
    }
    file.temporaryPath = pattern;
    return fd;
}

bool commitReplacement(FileHandle handle, Replacement& file) {
    if (handle == InvalidHandle) {
        return false;
    }
    if (file.temporaryPath.empty()) {
        return true;  // written in place
    }
    // Not committed to disk: a compiler's output is made again from its
    // source, and the wait for the disk cost more than the rest of a small
    // run. The rename still puts it in place whole or not at all for every
    // process that looks.
    if (::fchmod(handle, NewFileMode & ~currentUmask()) != 0 ||
        ::rename(file.temporaryPath.c_str(), file.target.c_str()) != 0) {
        return false;
    }
    // The rename itself is not committed: after a crash the name leads to
    // the old file or to the new one, whole either way, and waiting for the
    // directory's journal cost as much as the whole rest of a small run.
    unregisterTemporaryFile(file.temporaryPath);
    file.temporaryPath.clear();
    return true;
}

void discardReplacement(Replacement& file) {
    if (!file.temporaryPath.empty()) {
        ::unlink(file.temporaryPath.c_str());
        unregisterTemporaryFile(file.temporaryPath);
        file.temporaryPath.clear();
    }
}

}  // namespace platform
