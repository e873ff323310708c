// The text a translation step reads: in memory, or a file read through a
// cache of a few blocks, so that the converter's memory does not grow with
// its source. The steps read mostly forwards; a macro's dry run goes back to
// the macro's body, which the cache usually still holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file_system.h"

namespace converter {

constexpr std::size_t InputBlockSize = std::size_t{128} << 10;
constexpr int InputBlockCount = 4;

class TextInput {
  public:
    // The text itself, which must outlive the reading.
    void readMemory(std::string_view text);
    // size bytes of the file from its start; false when the cache cannot be had.
    bool readFile(platform::FileHandle handle, std::size_t size);

    std::size_t size() const { return length; }
    // The byte at position (below size()) as 0 to 255. A file that cannot be
    // read gives 0 there and sets failed().
    int at(std::size_t position) {
        const std::size_t offset = position - windowStart;
        return offset < windowSize ? window[offset] : loadAt(position);
    }
    bool failed() const { return readFailed; }

  private:
    int loadAt(std::size_t position);

    // The bytes that at() serves without a load: the whole text in memory,
    // else the block used last.
    const std::uint8_t* window = nullptr;
    std::size_t windowStart = 0;
    std::size_t windowSize = 0;
    std::size_t length = 0;

    platform::FileHandle handle = platform::InvalidHandle;
    std::unique_ptr<std::uint8_t[]> cache;
    static constexpr std::size_t NoBlock = ~std::size_t{0};
    std::array<std::size_t, InputBlockCount> blockStart{};
    std::array<std::uint64_t, InputBlockCount> lastUse{};
    std::uint64_t useCounter = 0;
    bool readFailed = false;
};

}  // namespace converter
