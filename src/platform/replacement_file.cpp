// Platform layer: output files that replace their destination only whole.
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/standard_streams.h"
#include "platform/system.h"
#include "platform/work_file.h"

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

// Checks that may refuse the target; false when it is not to be written.
// Sets file.target; inPlace tells that it is written in place.
bool prepareTarget(std::string_view destination, Replacement& file, bool& inPlace) {
    discardReplacement(file);
    file = Replacement{};
    file.target = resolveTarget(std::string(destination));
    inPlace = false;
    // The name is given only at the end; one that no directory can hold is
    // refused now, as creating a file under it would be.
    if (baseNameOf(file.target).size() > NAME_MAX) {
        return false;
    }
    struct stat info;
    if (::stat(file.target.c_str(), &info) != 0) {
        return true;
    }
    file.targetExists = true;
    file.targetMode = info.st_mode & 07777;
    file.targetMarkable = S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                          (info.st_uid == ::geteuid() || ::geteuid() == 0);
    if (S_ISDIR(info.st_mode)) {
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        inPlace = true;
        return true;
    }
    // A file that could not be opened for writing is not replaced either:
    // its write protection still keeps it.
    return ::access(file.target.c_str(), W_OK) == 0;
}

FileHandle createInPlace(Replacement& file, std::string_view workDirectory) {
    int device;
    do {
        device = ::open(file.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (device < 0 && errno == EINTR);
    if (device < 0) {
        return InvalidHandle;
    }
    const FileHandle assembly = openWorkFile(workDirectory);
    if (assembly == InvalidHandle) {
        ::close(device);
        return InvalidHandle;
    }
    file.way = Replacement::Way::InPlace;
    file.device = device;
    return assembly;
}

// The assembled bytes, from the start to the end, each once.
bool copyToDevice(FileHandle assembly, FileHandle device) {
    const std::int64_t size = fileSize(assembly);
    if (size < 0) {
        return false;
    }
    std::array<char, 65536> chunk;
    for (std::int64_t done = 0; done < size;) {
        const long want = static_cast<long>(std::min<std::int64_t>(size - done, chunk.size()));
        const long got = readFileAt(assembly, chunk.data(), want, done);
        if (got <= 0 || writeFile(device, chunk.data(), got) != got) {
            return false;
        }
        done += got;
    }
    return true;
}

// Puts the file named name in the place of target: exchanged with an
// existing target, and the older file then removed. A plain rename over the
// target would do the same, but ext4 then writes the new file out at once,
// which cost more than the rest of a small run; a missing target, and a file
// system that cannot exchange names, get the rename.
bool replaceExisting(const std::string& name, const std::string& target) {
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(name.c_str());
        return true;
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
#endif
    return ::rename(name.c_str(), target.c_str()) == 0;
}

#if defined(O_TMPFILE) && defined(__linux__) && !defined(__EMSCRIPTEN__)
#define ZARVO_HAVE_UNNAMED_OUTPUT 1

// While an unnamed file replaces an existing target, a name of the program's
// pattern stands beside it for a moment, and both the target and the new file
// carry this bit (it means nothing for a regular file). A run killed outright
// in that moment leaves the bit on the target, and the next run on it looks
// for the name it left; any other run need not read the directory, which in
// a folder of many songs cost more than the rest of a small run.
constexpr mode_t ReplacingMark = S_ISVTX;

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The directory part for a system call: "." for a name without one.
std::string directoryForCalls(const std::string& path) {
    const std::string directory = directoryOf(path);
    return directory.empty() ? std::string(".") : directory;
}

std::string procPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in the target's directory, or InvalidHandle with errno set.
// One that could not be given a name later (no /proc) is not made.
FileHandle createUnnamed(const Replacement& file) {
    int fd;
    do {
        fd = ::open(directoryForCalls(file.target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 && ::access(procPathOf(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return InvalidHandle;
    }
    return fd < 0 ? InvalidHandle : fd;
}

bool unnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// Gives the unnamed file the name; false with errno set (EEXIST when the
// name is taken).
bool linkUnnamed(FileHandle handle, const std::string& name) {
    return ::linkat(AT_FDCWD, procPathOf(handle).c_str(), AT_FDCWD, name.c_str(),
                    AT_SYMLINK_FOLLOW) == 0;
}

// Sets the mode of the target itself, never of a file a link there leads to:
// in one call where the system has it (fchmodat2, Linux 6.6), else as the C
// library does it (four calls; also where a sandbox refuses the new call).
bool setTargetMode(const Replacement& file, mode_t mode) {
#ifdef __linux__
    constexpr long Fchmodat2 = 452;  // the same on every architecture
    if (::syscall(Fchmodat2, AT_FDCWD, file.target.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) {
        return true;
    }
#endif
    return ::fchmodat(AT_FDCWD, file.target.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0;
}

// Puts the complete unnamed file, of the given mode, in the target's place:
// under the target's own name at once when there is none yet, else under a
// fresh name of the program's pattern that is renamed over the target at
// once. No call puts an unnamed file over an existing name, so the fresh
// name is there for a moment, with ReplacingMark on the target and on the
// new file; the ending signals wait until the name is gone, and what a
// SIGKILL in that moment leaves, the next run on the target removes.
bool commitUnnamed(FileHandle handle, const Replacement& file, mode_t mode) {
    EndingSignalsHeld signalsHeld;
    if (!file.targetExists) {
        if (::fchmod(handle, mode) != 0) {
            return false;
        }
        if (linkUnnamed(handle, file.target)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    // A target that cannot carry the mark has the directory read by every
    // run on it instead (see createReplacement).
    const bool marked = file.targetMarkable && (file.targetMode & ReplacingMark) == 0 &&
                        setTargetMode(file, file.targetMode | ReplacingMark);
    const auto failed = [&] {
        if (marked) {
            setTargetMode(file, file.targetMode);
        }
        return false;
    };
    if (::fchmod(handle, mode | ReplacingMark) != 0) {
        return failed();
    }
    for (unsigned number = 0; number < 1000; ++number) {
        const std::string name = replacementName(file.target, ::getpid(), number);
        if (!linkUnnamed(handle, name)) {
            if (errno == EEXIST) {
                continue;
            }
            return failed();
        }
        if (!replaceExisting(name, file.target)) {
            ::unlink(name.c_str());
            return failed();
        }
        // The name is gone, and the mark with it; the older file went too.
        ::fchmod(handle, mode);
        return true;
    }
    return failed();
}
#endif

// Each process numbers its own names; a name left by a process of the same
// number that was killed is passed over.
unsigned nextNumber = 0;

// The temporary file of its own name beside the prepared target.
FileHandle createNamed(Replacement& file);

}  // namespace

FileHandle createNamedReplacement(std::string_view destination, Replacement& file) {
    bool inPlace = false;
    if (!prepareTarget(destination, file, inPlace) || inPlace) {
        return InvalidHandle;
    }
    return createNamed(file);
}

namespace {

FileHandle createNamed(Replacement& file) {
    removeLeftovers(file.target);
    EndingSignalsHeld signalsHeld;
    for (unsigned tries = 0; tries < 1000; ++tries) {
        const std::string name = replacementName(file.target, ::getpid(), nextNumber++);
        if (name.size() + 1 > MaxTemporaryPath) {
            return InvalidHandle;
        }
        int fd;
        do {
            fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return InvalidHandle;
        }
        if (!registerTemporaryFile(name)) {
            ::unlink(name.c_str());
            ::close(fd);
            return InvalidHandle;
        }
        file.way = Replacement::Way::Named;
        file.temporaryPath = name;
        return fd;
    }
    return InvalidHandle;
}

}  // namespace

FileHandle createReplacement(std::string_view destination, Replacement& file,
                             std::string_view workDirectory) {
    bool inPlace = false;
    if (!prepareTarget(destination, file, inPlace)) {
        return InvalidHandle;
    }
    if (inPlace) {
        return createInPlace(file, workDirectory);
    }
#ifdef ZARVO_HAVE_UNNAMED_OUTPUT
    const FileHandle unnamed = createUnnamed(file);
    if (unnamed != InvalidHandle) {
        // Replacing an existing destination names the complete file for a
        // moment (see commitUnnamed); a run killed outright in that moment
        // leaves the name, which is ours to remove. It left ReplacingMark on
        // the target too; a target that cannot carry it (and a missing one)
        // has the directory read every time.
        if (!file.targetMarkable || (file.targetMode & ReplacingMark) != 0) {
            removeLeftovers(file.target);
        }
        file.way = Replacement::Way::Unnamed;
        return unnamed;
    }
    if (!unnamedUnsupported(errno)) {
        return InvalidHandle;  // the directory is missing, or not ours to write
    }
#endif
    return createNamed(file);
}

FileHandle createUnnamedReplacement(Replacement::Way way, Replacement& file,
                                    std::string_view workDirectory) {
    discardReplacement(file);
    const FileHandle assembly = openWorkFile(workDirectory);
    if (assembly != InvalidHandle) {
        file.way = way;
    }
    return assembly;
}

bool commitReplacement(FileHandle handle, Replacement& file) {
    if (handle == InvalidHandle) {
        return false;
    }
    if (file.way == Replacement::Way::ToStandardOutput) {
        file.way = Replacement::Way::None;
        return copyToDevice(handle, dataOutput());
    }
    if (file.way == Replacement::Way::Nowhere) {
        file.way = Replacement::Way::None;
        return true;
    }
    if (file.way == Replacement::Way::InPlace) {
        const bool copied = copyToDevice(handle, file.device);
        ::close(file.device);
        file.device = InvalidHandle;
        file.way = Replacement::Way::None;
        return copied;
    }
    // Not committed to disk: a compiler's output is made again from its
    // source, and the wait for the disk cost more than the rest of a small
    // run. The rename still puts it in place whole or not at all for every
    // process that looks.
    const mode_t mode = NewFileMode & ~currentUmask();
#ifdef ZARVO_HAVE_UNNAMED_OUTPUT
    if (file.way == Replacement::Way::Unnamed) {
        if (!commitUnnamed(handle, file, mode)) {
            return false;
        }
        file.way = Replacement::Way::None;
        return true;
    }
#endif
    if (::fchmod(handle, mode) != 0) {
        return false;
    }
    if (file.way != Replacement::Way::Named || !replaceExisting(file.temporaryPath, file.target)) {
        return false;
    }
    // The rename itself is not committed: after a crash the name leads to
    // the old file or to the new one, whole either way, and waiting for the
    // directory's journal cost as much as the whole rest of a small run.
    unregisterTemporaryFile(file.temporaryPath);
    file.temporaryPath.clear();
    file.way = Replacement::Way::None;
    return true;
}

void discardReplacement(Replacement& file) {
    if (!file.temporaryPath.empty()) {
        ::unlink(file.temporaryPath.c_str());
        unregisterTemporaryFile(file.temporaryPath);
        file.temporaryPath.clear();
    }
    if (file.device != InvalidHandle) {
        ::close(file.device);
        file.device = InvalidHandle;
    }
    file.way = Replacement::Way::None;
}

}  // namespace platform
