// Platform layer: files. The only place that calls the operating system's file
// services; everything else works through these functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using FileHandle = int;
constexpr FileHandle InvalidHandle = -1;

// Opens an existing file (not a directory) for reading. MS-DOS names are
// case-insensitive, so when the exact name does not exist the last path
// component is matched ignoring ASCII case within its directory.
FileHandle openForReading(std::string_view path);

// Opens for reading and writing, created (mode 0644) when missing, not
// truncated. The name is used exactly as given.
FileHandle openReadWrite(std::string_view path);

// Creates for reading and writing, truncating an existing file (mode 0644).
// The name is used exactly as given.
FileHandle createFile(std::string_view path);

// Result: bytes transferred, or -1 on failure.
long readFile(FileHandle handle, void* buffer, long count);
long writeFile(FileHandle handle, const void* buffer, long count);

// The same at a given offset, leaving the file position alone (pread and
// pwrite): one call instead of a seek and a transfer.
long readFileAt(FileHandle handle, void* buffer, long count, std::int64_t offset);
long writeFileAt(FileHandle handle, const void* buffer, long count, std::int64_t offset);

bool seekFile(FileHandle handle, std::int64_t offset);
bool commitFile(FileHandle handle);
bool setFileSize(FileHandle handle, std::int64_t size);
std::int64_t fileSize(FileHandle handle);  // -1 on failure
void closeFile(FileHandle handle);

// True for an existing file or directory (exact name, else the
// case-insensitive match of the last component).
bool fileExists(std::string_view path);
bool isDirectory(std::string_view path);
bool deleteFile(std::string_view path);  // exact name only
// The same tests on the name exactly as written, for telling names from
// other words rather than for opening files.
bool existsExactly(std::string_view path);
bool isDirectoryExactly(std::string_view path);
// True for a regular file of exactly that name: one that can be read again
// without waiting on a writer (as a FIFO would).
bool isRegularFileExactly(std::string_view path);
// True for a word that starts with '/' and whose first component, exactly as
// written, is an entry of the root directory: an absolute name rather than an
// option (/home/me/song.mml, but /D480 and /TMP where only /tmp exists).
bool namesRootEntry(std::string_view word);

// True when both names lead to one existing file: the same name in two
// spellings that the case-insensitive lookup joins, or a link to the other.
bool sameExistingFile(std::string_view a, std::string_view b);

// Which file an open handle or a name (links followed) leads to.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known = false;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity identityOf(FileHandle handle);
FileIdentity identityOf(std::string_view path);  // the name exactly as given

// The name under which an existing file is really found: the exact name, else
// the case-insensitive match of its last component; empty when there is none.
std::string findExistingName(std::string_view path);
// The same without reading the directory: the exact name, else its last
// component in lower case, else in upper case, each looked up directly. For a
// file of a fixed name that every run looks for, where a scan of a large
// directory would cost more than the rest of a small run.
std::string findCommonSpelling(std::string_view path);

}  // namespace platform
