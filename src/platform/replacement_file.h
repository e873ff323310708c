// Platform layer: an output file that is written under a temporary name beside
// its destination and takes the destination's place only once it is complete,
// so that a failed or interrupted run never leaves a cut file under the real
// name and an older file stays as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

struct Replacement {
    // Where the data are written; empty when the destination is written in
    // place (it exists and is no regular file: a device or a pipe cannot be
    // replaced, and a link to one is followed).
    std::string temporaryPath;
    // The file the data end up in: the destination, or the file that a
    // symbolic link of that name leads to.
    std::string target;
};

// Creates the temporary file (owner-only until committed) in the directory
// of the target, registered for deletion by an ending signal in the same
// step, and gives its handle (InvalidHandle on failure, also for a target
// that we may not write), which the caller owns.
FileHandle createReplacement(std::string_view destination, Replacement& file);

// Gives the file written through handle the permissions that a newly
// created file gets and renames it over the target (without waiting for the
// disk). False when
// any of it fails; the target is then as it was and the temporary file still
// there.
bool commitReplacement(FileHandle handle, Replacement& file);

// Deletes the temporary file if one is left (the caller closes the handle,
// after this: another run then never finds the name still there).
void discardReplacement(Replacement& file);

}  // namespace platform
