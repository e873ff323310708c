// Platform layer: what a program does with an input that is no regular file
// (a pipe, a FIFO, a device): it is read to its end into a copy that has no
// name, so that it can be read at any offset and its size is known.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

// True for a regular file; a pipe, FIFO, device or socket gives false.
bool isRegularFile(FileHandle handle);

enum class CopyResult {
    Copied,
    TooLong,      // more than the limit could be read
    ReadFailed,   // the input gave an error
    WriteFailed,  // the copy could not be made or written (a full disk)
};

// Reads from to its end into a new work file in directory ("" for the current
// one, see openWorkFile) and gives that file in copy, positioned at its
// start; no end of the program can leave it behind. Gives up as soon as more
// than limit bytes arrive; copy is then InvalidHandle.
CopyResult copyIntoUnnamedFile(FileHandle from, std::string_view directory, std::int64_t limit,
                               FileHandle& copy);

}  // namespace platform
