// The text a translation step reads.
#include "converter/text_input.h"

#include <algorithm>
#include <new>

namespace converter {

// Serves a text byte by byte through a window, which is the whole text in memory or one cached
// block of a file. The inline at() answers from the window and calls loadAt for a position outside
// it; loadAt then moves the window to the block it served. readMemory or readFile has to come
// first, and the cache, once allocated, is kept for later files.
void TextInput::readMemory(std::string_view text) {
    handle = platform::InvalidHandle;
    window = reinterpret_cast<const std::uint8_t*>(text.data());
    windowStart = 0;
    windowSize = text.size();
    length = text.size();
    readFailed = false;
}

bool TextInput::readFile(platform::FileHandle file, std::size_t size) {
    if (!cache) {
        cache.reset(new (std::nothrow) std::uint8_t[InputBlockSize * InputBlockCount]);
        if (!cache) {
            return false;
        }
    }
    handle = file;
    length = size;
    window = nullptr;
    windowStart = 0;
    windowSize = 0;
    // NoBlock is no multiple of the block size, so it matches no start; a 0 here would pass for
    // the file's first block.
    blockStart.fill(NoBlock);
    lastUse.fill(0);
    readFailed = false;
    return true;
}

int TextInput::loadAt(std::size_t position) {
    if (position >= length || handle == platform::InvalidHandle) {
        return 0;
    }
    const std::size_t start = position - position % InputBlockSize;
    std::size_t chosen = 0;
    bool held = false;
    for (std::size_t b = 0; b < blockStart.size(); ++b) {
        if (blockStart[b] == start) {
            chosen = b;
            held = true;
            break;
        }
        // Without a hit, chosen ends as the slot used longest ago. Unused slots hold 0 and go
        // first, since stamps start at 1.
        if (lastUse[b] < lastUse[chosen]) {
            chosen = b;
        }
    }
    std::uint8_t* bytes = cache.get() + chosen * InputBlockSize;
    // The last block may be short: in a file of 300000 bytes the block at 262144 holds 37856.
    const std::size_t count = std::min(InputBlockSize, length - start);
    if (!held) {
        const long got = platform::readFileAt(handle, bytes, static_cast<long>(count),
                                              static_cast<std::int64_t>(start));
        if (got != static_cast<long>(count)) {
            // A file that shrank or failed: what is missing reads as nothing.
            readFailed = true;
            std::fill(bytes + std::max(got, 0L), bytes + count, std::uint8_t{0});
        }
        blockStart[chosen] = start;
    }
    lastUse[chosen] = ++useCounter;
    window = bytes;
    windowStart = start;
    windowSize = count;
    return bytes[position - start];
}

}  // namespace converter
