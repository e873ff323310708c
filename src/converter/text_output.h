// The text a translation step writes: into memory, or into a file through a
// buffer of one block, so that the converter's memory does not grow with
// its output. What a look-ahead wrote can be taken back (truncate), also
// after it reached the file: the next bytes are written over it, and the
// file is cut to the text's size at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace converter {

constexpr std::size_t OutputBlockSize = std::size_t{256} << 10;

class TextOutput {
  public:
    // Starts an empty text in memory (taken with takeText) or in the file,
    // which is written from its start; false when the buffer cannot be had.
    bool writeMemory();
    bool writeFile(platform::FileHandle handle);

    std::size_t size() const { return written + used; }
    void put(char ch) {
        if (used == OutputBlockSize) {
            spill();
        }
        buffer[used++] = ch;
    }
    void append(std::string_view text);
    // Takes back everything from size on; size is at most size().
    void truncate(std::size_t size);
    // Writes what is buffered and cuts the file to size(); false when any
    // write failed (a full disk), then or before.
    bool finish();
    // The text written into memory (after finish).
    std::string takeText();

  private:
    // Moves the buffer's bytes to the memory text or to the file.
    void spill();

    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    std::size_t written = 0;  // the bytes before the buffer's
    platform::FileHandle handle = platform::InvalidHandle;
    std::string memory;
    bool writeFailed = false;
};

}  // namespace converter
