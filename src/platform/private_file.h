// Platform layer: a file of this process under a fresh name in a directory
// that others may share, for a program that must read or write it by name.
#pragma once

#include <string>

namespace platform {

// Creates an empty file only this user can read, named prefix, a number and
// suffix in directory ("" for the current one), never through a link and
// never taking a file that exists; the ending signals delete it until
// removePrivateFile. Gives its path, or "" when none can be made.
std::string createPrivateFile(const std::string& directory, const std::string& prefix,
                              const std::string& suffix);

// Deletes the file (or what has taken its name) and forgets it.
void removePrivateFile(const std::string& path);

}  // namespace platform
