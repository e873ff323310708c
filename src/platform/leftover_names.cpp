// Platform layer: the names of the program's own pattern beside an output.
#include "platform/leftover_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/path.h"

namespace platform {

namespace {

std::string directoryOf(const std::string& path) {
    return splitPath(path).directory;
}

std::string fileNameOf(const std::string& path) {
    const PathParts parts = splitPath(path);
    return parts.baseName + parts.extension;
}

// Between the pattern's fixed part and the process number.
constexpr std::string_view OwnTag = ".zarvo-";
// A leftover is only taken for one when it was last written before this run
// began; a run in progress keeps writing its file. To the nanosecond: a run
// killed a moment before this one started, within the same second, left its
// file too.
const struct timespec runStart = [] {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

bool writtenBeforeThisRun(const struct stat& info) {
    return info.st_mtim.tv_sec < runStart.tv_sec ||
           (info.st_mtim.tv_sec == runStart.tv_sec && info.st_mtim.tv_nsec < runStart.tv_nsec);
}

// The part of a name of the program's pattern that stands for target, up to
// the process number: "." and target's base name (cut where the whole name
// would be longer than a directory entry may be) and the program's tag.
std::string leftoverPrefix(const std::string& target) {
    // The process number, a dash and the number within the process.
    constexpr std::size_t NumbersRoom = 10 + 1 + 10;
    const std::size_t room = NAME_MAX - 1 - OwnTag.size() - NumbersRoom;
    return "." + fileNameOf(target).substr(0, room) + std::string(OwnTag);
}

// One to ten digits from text[at] on into value; the position after them, or
// npos when there are none or more.
std::size_t readDigits(std::string_view text, std::size_t at, long& value) {
    constexpr std::size_t MostDigits = 10;
    value = 0;
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        if (end - at == MostDigits) {
            return std::string_view::npos;
        }
        value = value * 10 + (text[end] - '0');
        ++end;
    }
    return end == at ? std::string_view::npos : end;
}

// The process number of a name that replacementName gives for target; -1
// for any other name.
long ownerOfLeftover(std::string_view entry, const std::string& prefix) {
    if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix) {
        return -1;
    }
    long pid = 0;
    long number = 0;
    const std::size_t dash = readDigits(entry, prefix.size(), pid);
    if (dash == std::string_view::npos || dash >= entry.size() || entry[dash] != '-' ||
        readDigits(entry, dash + 1, number) != entry.size()) {
        return -1;
    }
    return pid;
}

bool processIsGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

void removeLeftovers(const std::string& target) {
    const std::string directory = directoryOf(target).empty() ? "." : directoryOf(target);
    const std::string prefix = leftoverPrefix(target);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = ownerOfLeftover(entry->d_name, prefix);
        if (pid < 0 || pid == static_cast<long>(::getpid()) || !processIsGone(pid)) {
            continue;
        }
        struct stat info;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || !writtenBeforeThisRun(info)) {
            continue;
        }
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

std::string replacementName(const std::string& target, long pid, unsigned number) {
    return directoryOf(target) + leftoverPrefix(target) + std::to_string(pid) + "-" +
           std::to_string(number);
}

}  // namespace platform
