// Platform layer: an output file that is written beside its destination and
// takes the destination's place only once it is complete, so that a failed or
// interrupted run never leaves a cut file under the real name and an older
// file stays as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/leftover_names.h"

namespace platform {

struct Replacement {
    enum class Way {
        None,
        // A file without a name in the target's directory (O_TMPFILE), linked
        // under a name only when complete: however the run ends before
        // that, nothing is left behind.
        Unnamed,
        // A file of its own name beside the target (temporaryPath), where
        // unnamed files are not available; renamed over the target.
        Named,
        // The destination exists and is no regular file (a device or a FIFO,
        // also through a link): it cannot be replaced, so it is written in
        // place, from start to end in one pass, from a work file that holds
        // the assembled bytes (the writer goes back to fill in lengths).
        InPlace,
        // A file without a name of its own, assembled in a work file: to
        // standard output (dataOutput()) when complete, or nowhere (a run
        // that only checks).
        ToStandardOutput,
        Nowhere,
    };
    Way way = Way::None;
    std::string temporaryPath;  // Named: the file written
    // The file the data end up in: the destination, or the file that a
    // symbolic link of that name leads to.
    std::string target;
    FileHandle device = InvalidHandle;  // InPlace: the destination, open for writing
    // What was found of the target when the file was made: whether it
    // exists, its mode, and whether a replacement may mark it (a regular
    // file of ours with no other name; see commitReplacement).
    bool targetExists = false;
    unsigned targetMode = 0;
    bool targetMarkable = false;
};

// Creates the file that the data are written to, owner-only until committed,
// and gives its handle (InvalidHandle on failure, also for a target that we
// may not write), which the caller owns. A name of the program's own pattern
// is registered for deletion by an ending signal in the same step. Either
// way by a name beside the target, leftovers of runs killed outright are
// removed first, as createNamedReplacement does. For a destination written
// in place, the bytes are assembled in a work file in
// workDirectory ("" for the current one).
FileHandle createReplacement(std::string_view destination, Replacement& file,
                             std::string_view workDirectory = {});
// The same for an output without a name: way is ToStandardOutput or Nowhere,
// and the bytes are assembled in a work file in workDirectory, so that
// nothing of a failed run arrives.
FileHandle createUnnamedReplacement(Replacement::Way way, Replacement& file,
                                    std::string_view workDirectory);
// The way createReplacement takes where unnamed files are not available (a
// file of its own name beside the target), open to its tests. Before it makes
// its file it removes the leftovers of that way for the same target: files of
// its pattern whose process has gone and that are older than this run (a run
// killed outright cannot remove its own), and only those.
FileHandle createNamedReplacement(std::string_view destination, Replacement& file);

// Gives the file written through handle the permissions that a newly created
// file gets and puts it in the target's place (without waiting for the disk);
// a device or FIFO, or standard output, gets the bytes. False when any of it fails; the target is
// then as it was (a device may have got part of the bytes).
bool commitReplacement(FileHandle handle, Replacement& file);

// Removes what is left of a replacement that was not committed: the
// temporary file's name, the device's handle. The caller closes handle after
// this (another run then never finds the name still there).
void discardReplacement(Replacement& file);

}  // namespace platform
