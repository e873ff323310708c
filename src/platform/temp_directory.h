// Platform layer: the directory that the environment names for temporary
// files.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The first non-empty value of TMP, TEMP and TMPDIR, in this order: the two
// that MS-DOS users set, then the one of POSIX systems. An empty value counts
// as unset, as it does where a variable cannot be set to nothing. Nothing
// when none of them has a value; the caller then works in the current
// directory.
std::optional<std::string> temporaryDirectoryFromEnvironment();

}  // namespace platform
