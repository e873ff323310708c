// Platform layer: path names. '/' is the separator; the drive part is always
// empty on this platform.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Longest path, including its terminating zero, that the programs keep.
constexpr std::size_t MaxPath = 260;

struct PathParts {
    std::string drive;      // always empty here
    std::string directory;  // ends with '/' unless empty
    std::string baseName;
    std::string extension;  // starts with '.' unless empty
};

// Makes path absolute against the current directory and normalises it
// lexically ("." and ".." components, repeated separators; ".." at the root
// stays at the root). A path that ends with '/' keeps it. Fails, leaving
// result unchanged, when the result would not fit MaxPath bytes with its
// terminating zero, or when path is empty or the current directory is unknown.
bool makeAbsolute(std::string_view path, std::string& result);

// Splits into directory (through the last '/'), base name and extension (from
// the last '.' of the final component, unless only dots stand before that '.':
// ".cfg" and ".." are base names without extension).
PathParts splitPath(std::string_view path);
// The inverse of splitPath. A directory without its closing '/' and an
// extension without its '.' get them added.
std::string joinPath(const PathParts& parts);

// Absolute path of the running executable (/proc/self/exe); empty if unknown.
std::string programPath();

}  // namespace platform
