// Platform layer: files, through the POSIX file services.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

// std::string_view is not zero-terminated; every OS call gets a copy.
std::string terminated(std::string_view path) {
    return std::string(path);
}

// A signal can interrupt open before it finishes, so the same call is repeated. errno is left as
// the last attempt set it, which openForReading depends on to recognise ENOENT.
int openRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Only A to Z are folded. Bytes outside ASCII have to match exactly, so two UTF-8 names that
// differ in the case of an accented letter are different here.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The entry of the path's directory whose name equals its last component
// ignoring ASCII case, as a path in the same form (same directory text);
// empty when there is none. Of several matches the smallest name is taken so
// that the choice does not depend on the directory's order.
std::string caseInsensitiveMatch(std::string_view path) {
    std::size_t slash = path.rfind('/');
    // The directory text keeps its slash, so the result can be joined without adding one:
    // "songs/Intro.txt" splits into "songs/" and "Intro.txt", and an entry "INTRO.TXT" gives
    // "songs/INTRO.TXT". The directory part itself has to be spelled exactly.
    std::string directory =
        slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
    std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A path ending in a slash has no last component to search for.
    if (component.empty() || component == "." || component == "..") {
        return {};
    }
    // Without a slash the current directory is searched, but the result gets no "./" in front.
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view entryName(entry->d_name);
        // Names compare by byte value, so capitals win: "A.TXT" is taken before "a.txt".
        if (equalIgnoringAsciiCase(entryName, component) && (best.empty() || entryName < best)) {
            best = entryName;
        }
    }
    ::closedir(dir);
    return best.empty() ? std::string() : directory + best;
}

// stat follows symbolic links, so a link whose target is gone counts as not existing. info is
// filled only when the result is true.
bool statExists(const std::string& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

FileHandle openForReading(std::string_view path) {
    const std::string exact = terminated(path);
    int fd = openRetrying(exact, O_RDONLY, 0);
    // Only a missing name leads to the search. Any other failure, such as denied permission, must
    // not silently open a different file.
    if (fd < 0 && errno == ENOENT) {
        std::string other = caseInsensitiveMatch(path);
        if (!other.empty()) {
            fd = openRetrying(other, O_RDONLY, 0);
        }
    }
    // A directory opens for reading here but gives no bytes; as a file name
    // it simply does not exist.
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd < 0 ? InvalidHandle : fd;
}

// Takes the spelling as given, without the search openForReading makes. An existing file keeps its
// contents; the mode applies only to a newly created one and is reduced by the process's umask.
FileHandle openReadWrite(std::string_view path) {
    int fd = openRetrying(terminated(path), O_RDWR | O_CREAT, 0644);
    return fd < 0 ? InvalidHandle : fd;
}

// Unlike openReadWrite, this empties a file that already exists.
FileHandle createFile(std::string_view path) {
    int fd = openRetrying(terminated(path), O_RDWR | O_CREAT | O_TRUNC, 0644);
    return fd < 0 ? InvalidHandle : fd;
}

namespace {

// Repeats a read until count bytes have come, the file ends or it fails
// (a failure after some bytes gives those); interrupted calls are retried.
template <class Read>
long readAll(long count, Read read) {
    // done is both the result and the position the callback continues from. With count 100, reads
    // of 60 and 40 bytes give 100; 60 bytes and then the file's end give 60.
    long done = 0;
    while (done < count) {
        const ssize_t n = read(done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The caller sees a short count here, just as at the file's end; -1 means that nothing
            // was read.
            return done > 0 ? done : -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

// Repeats a write until count bytes have gone; any failure is -1.
template <class Write>
long writeAll(long count, Write write) {
    long done = 0;
    while (done < count) {
        const ssize_t n = write(done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes written before the failure stay in the file, so -1 does not mean that it is
            // unchanged.
            return -1;
        }
        done += n;
    }
    return done;
}

}  // namespace

long readFile(FileHandle handle, void* buffer, long count) {
    // A negative count must be stopped here, since converted to size_t it would become a huge one.
    if (handle < 0 || count < 0) {
        return -1;
    }
    char* bytes = static_cast<char*>(buffer);
    return readAll(count, [&](long done) {
        return ::read(handle, bytes + done, static_cast<std::size_t>(count - done));
    });
}

long writeFile(FileHandle handle, const void* buffer, long count) {
    if (handle < 0 || count < 0) {
        return -1;
    }
    const char* bytes = static_cast<const char*>(buffer);
    return writeAll(count, [&](long done) {
        return ::write(handle, bytes + done, static_cast<std::size_t>(count - done));
    });
}

// pread leaves the handle's position alone, so this can be mixed with readFile without disturbing
// its sequence.
long readFileAt(FileHandle handle, void* buffer, long count, std::int64_t offset) {
    if (handle < 0 || count < 0 || offset < 0) {
        return -1;
    }
    char* bytes = static_cast<char*>(buffer);
    return readAll(count, [&](long done) {
        return ::pread(handle, bytes + done, static_cast<std::size_t>(count - done),
                       static_cast<off_t>(offset + done));
    });
}

long writeFileAt(FileHandle handle, const void* buffer, long count, std::int64_t offset) {
    if (handle < 0 || count < 0 || offset < 0) {
        return -1;
    }
    const char* bytes = static_cast<const char*>(buffer);
    // After a partial write, buffer and file offset both move on by done, which keeps them in
    // step.
    return writeAll(count, [&](long done) {
        return ::pwrite(handle, bytes + done, static_cast<std::size_t>(count - done),
                        static_cast<off_t>(offset + done));
    });
}

// A position beyond the file's end is accepted too; the file grows only when something is written
// there.
bool seekFile(FileHandle handle, std::int64_t offset) {
    return handle >= 0 && offset >= 0 &&
           ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) == offset;
}

bool commitFile(FileHandle handle) {
    return handle >= 0 && ::fsync(handle) == 0;
}

// Growing fills the new part with zero bytes. The handle's position does not move, even when the
// file becomes shorter than it.
bool setFileSize(FileHandle handle, std::int64_t size) {
    return handle >= 0 && size >= 0 && ::ftruncate(handle, static_cast<off_t>(size)) == 0;
}

std::int64_t fileSize(FileHandle handle) {
    struct stat info;
    if (handle < 0 || ::fstat(handle, &info) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

void closeFile(FileHandle handle) {
    if (handle >= 0) {
        ::close(handle);
    }
}

// True for a directory as well, and for a name differing only in ASCII case, so it does not
// promise that openForReading succeeds.
bool fileExists(std::string_view path) {
    return !findExistingName(path).empty();
}

bool isDirectory(std::string_view path) {
    std::string name = findExistingName(path);
    struct stat info;
    return !name.empty() && statExists(name, info) && S_ISDIR(info.st_mode);
}

// Only the exact spelling is removed, never a case variant. For a symbolic link the link goes and
// its target stays.
bool deleteFile(std::string_view path) {
    return ::unlink(terminated(path).c_str()) == 0;
}

bool existsExactly(std::string_view path) {
    struct stat info;
    return !path.empty() && statExists(terminated(path), info);
}

bool isDirectoryExactly(std::string_view path) {
    struct stat info;
    return !path.empty() && statExists(terminated(path), info) && S_ISDIR(info.st_mode);
}

bool isRegularFileExactly(std::string_view path) {
    struct stat info;
    return !path.empty() && statExists(terminated(path), info) && S_ISREG(info.st_mode);
}

bool namesRootEntry(std::string_view word) {
    if (word.empty() || word[0] != '/') {
        return false;
    }
    // "/usr/lib/x" gives "/usr"; without a second slash the whole word is taken. "/" and "//x"
    // both give "/", which the size test turns down.
    const std::string_view rootEntry = word.substr(0, word.find('/', 1));
    return rootEntry.size() > 1 && existsExactly(rootEntry);
}

bool sameExistingFile(std::string_view a, std::string_view b) {
    const std::string first = findExistingName(a);
    const std::string second = findExistingName(b);
    struct stat firstInfo;
    struct stat secondInfo;
    // Inode numbers are unique only within one device, so both must agree. Hard links and symbolic
    // links to one file therefore count as the same.
    return !first.empty() && !second.empty() && statExists(first, firstInfo) &&
           statExists(second, secondInfo) && firstInfo.st_dev == secondInfo.st_dev &&
           firstInfo.st_ino == secondInfo.st_ino;
}

namespace {

FileIdentity identityFrom(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

}  // namespace

FileIdentity identityOf(FileHandle handle) {
    struct stat info;
    return handle >= 0 && ::fstat(handle, &info) == 0 ? identityFrom(info) : FileIdentity{};
}

FileIdentity identityOf(std::string_view path) {
    struct stat info;
    return !path.empty() && statExists(terminated(path), info) ? identityFrom(info)
                                                               : FileIdentity{};
}

std::string findExistingName(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    std::string exact = terminated(path);
    struct stat info;
    if (statExists(exact, info)) {
        return exact;
    }
    std::string other = caseInsensitiveMatch(path);
    // A directory lists links with missing targets too, so the match still has to pass stat.
    if (!other.empty() && statExists(other, info)) {
        return other;
    }
    return {};
}

// Tries at most three spellings and never reads the directory: "d/Song.Mid", then "d/song.mid",
// then "d/SONG.MID". A file stored as "d/SONG.mid" is not found this way.
std::string findCommonSpelling(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    const std::size_t slash = path.rfind('/');
    const std::size_t componentStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string name = terminated(path);
    struct stat info;
    if (statExists(name, info)) {
        return name;
    }
    // Lower case comes first and so wins when both spellings exist.
    for (const bool upper : {false, true}) {
        for (std::size_t i = componentStart; i < name.size(); ++i) {
            const unsigned char ch = static_cast<unsigned char>(path[i]);
            if (upper && ch >= 'a' && ch <= 'z') {
                name[i] = static_cast<char>(ch - 'a' + 'A');
            } else if (!upper && ch >= 'A' && ch <= 'Z') {
                name[i] = static_cast<char>(ch - 'A' + 'a');
            } else {
                name[i] = static_cast<char>(ch);
            }
        }
        // A spelling equal to the given path has already failed above and is not tried again.
        if (name != path && statExists(name, info)) {
            return name;
        }
    }
    return {};
}

}  // namespace platform
