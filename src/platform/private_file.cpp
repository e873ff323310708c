// Platform layer: a file of this process under a fresh name.
#include "platform/private_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system.h"

namespace platform {

namespace {

// Names taken by another process are passed over; this many is far beyond
// what a directory of anyone's temporary files holds under one prefix.
constexpr int NameAttempts = 100;

}  // namespace

std::string createPrivateFile(const std::string& directory, const std::string& prefix,
                              const std::string& suffix) {
    std::string base = directory;
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    base += prefix + std::to_string(static_cast<long>(::getpid()));
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string path =
            base + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + suffix;
        // Registered before a signal can fall between the creation and the
        // registration.
        EndingSignalsHeld held;
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return "";
        }
        ::close(fd);
        if (!registerTemporaryFile(path)) {
            ::unlink(path.c_str());
            return "";
        }
        return path;
    }
    return "";
}

void removePrivateFile(const std::string& path) {
    if (!path.empty()) {
        ::unlink(path.c_str());
        unregisterTemporaryFile(path);
    }
}

}  // namespace platform
