// A file seen through a cache of a few large blocks.
#include "source/block_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/work_file.h"

BlockFile::BlockFile(std::int32_t size, int count)
    : blockSize(size),
      // Not cleared: a block is filled from the file when it is first used
      // (and cleared beyond the file's end only as far as it is used), so the
      // memory a run never needs is never touched and costs neither time nor
      // space.
      bytes(new (std::nothrow)
                std::uint8_t[static_cast<std::size_t>(size) * static_cast<std::size_t>(count)]) {
    if (bytes) {
        blocks.resize(static_cast<std::size_t>(count));
    }
}

BlockFile::~BlockFile() {
    if (ownsFile) {
        platform::closeFile(handle);
    }
}

void BlockFile::release() {
    for (Block& block : blocks) {
        block = Block{};
    }
    if (ownsFile) {
        platform::closeFile(handle);
    }
    ownsFile = false;
    handle = platform::InvalidHandle;
}

bool BlockFile::attach(platform::FileHandle newHandle, std::int64_t size) {
    const bool written = flush();
    release();
    handle = newHandle;
    diskSize = size >= 0 ? size : platform::fileSize(newHandle);
    fileSize = std::max<std::int64_t>(0, diskSize);
    return written;
}

bool BlockFile::attachWorkFile(std::string_view directory) {
    const bool written = flush();
    release();
    ownsFile = true;
    workDirectory = directory;
    fileSize = 0;
    diskSize = 0;
    return written;
}

bool BlockFile::haveFile() {
    if (handle == platform::InvalidHandle && ownsFile) {
        handle = platform::openWorkFile(workDirectory);
    }
    return handle != platform::InvalidHandle;
}

bool BlockFile::writeBack(std::size_t b) {
    Block& block = blocks[b];
    if (block.dirtyBegin == block.dirtyEnd) {
        return true;
    }
    if (!haveFile()) {
        return false;
    }
    const long count = block.dirtyEnd - block.dirtyBegin;
    const std::int64_t end = block.start + block.dirtyEnd;
    const bool written = platform::writeFileAt(handle, data(b) + block.dirtyBegin, count,
                                               block.start + block.dirtyBegin) == count;
    // Kept as unwritten after a failure: the caller stops the run, and a
    // later flush must not announce these bytes as written.
    if (written) {
        block.dirtyBegin = block.dirtyEnd = 0;
        if (diskSize >= 0) {
            diskSize = std::max(diskSize, end);
        }
    } else {
        diskSize = -1;  // it may have grown by a part of them
    }
    return written;
}

int BlockFile::blockFor(std::int64_t offset) {
    const std::int64_t start = offset - offset % blockSize;
    // Pages are mostly taken in file order, so the block of the last one
    // nearly always holds the next.
    if (blocks[lastBlock].start == start) {
        blocks[lastBlock].lastUse = ++useCounter;
        return static_cast<int>(lastBlock);
    }
    std::size_t victim = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b].start == start) {
            blocks[b].lastUse = ++useCounter;
            lastBlock = b;
            return static_cast<int>(b);
        }
        if (blocks[b].lastUse < blocks[victim].lastUse) {
            victim = b;
        }
    }
    if (!writeBack(victim)) {
        return WriteBackFailed;
    }
    Block& block = blocks[victim];
    block.start = -1;
    std::uint8_t* out = data(victim);
    // What the file holds of the block; the rest reads as nothing until it
    // is written.
    const long inFile = static_cast<long>(std::clamp<std::int64_t>(fileSize - start, 0, blockSize));
    long got = 0;
    // A work file not made yet holds nothing: every byte written so far is
    // still in the blocks.
    const bool workFileNotMade = ownsFile && handle == platform::InvalidHandle;
    if (inFile > 0 && !workFileNotMade) {
        got = platform::readFileAt(handle, out, inFile, start);
        if (got < 0) {
            return ReadFailed;
        }
    }
    block.validEnd = static_cast<std::int32_t>(got);
    block.start = start;
    block.lastUse = ++useCounter;
    lastBlock = victim;
    return static_cast<int>(victim);
}

void BlockFile::makeValid(std::size_t b, std::int32_t end) {
    Block& block = blocks[b];
    if (end > block.validEnd) {
        std::memset(data(b) + block.validEnd, 0, static_cast<std::size_t>(end - block.validEnd));
        block.validEnd = end;
    }
}

long BlockFile::read(std::int64_t offset, std::uint8_t* out, long count) {
    if (!isReady() || offset < 0) {
        return ReadFailed;
    }
    const long available = static_cast<long>(std::clamp<std::int64_t>(fileSize - offset, 0, count));
    long done = 0;
    while (done < available) {
        const int b = blockFor(offset + done);
        if (b < 0) {
            return b == WriteBackFailed || done == 0 ? b : done;
        }
        const Block& block = blocks[static_cast<std::size_t>(b)];
        const auto inBlock = static_cast<std::int32_t>(offset + done - block.start);
        const long n = std::min<long>(available - done, blockSize - inBlock);
        // Below the size but beyond what the file gave (it is shorter than
        // it was): nothing, read as zeros.
        makeValid(static_cast<std::size_t>(b), static_cast<std::int32_t>(inBlock + n));
        std::memcpy(out + done, data(static_cast<std::size_t>(b)) + inBlock,
                    static_cast<std::size_t>(n));
        done += n;
    }
    return done;
}

bool BlockFile::write(std::int64_t offset, const std::uint8_t* in, long count) {
    if (!isReady() || offset < 0) {
        return false;
    }
    long done = 0;
    while (done < count) {
        const int b = blockFor(offset + done);
        if (b < 0) {
            return false;
        }
        Block& block = blocks[static_cast<std::size_t>(b)];
        const auto inBlock = static_cast<std::int32_t>(offset + done - block.start);
        const auto n = static_cast<std::int32_t>(std::min<long>(count - done, blockSize - inBlock));
        // A gap before the bytes reads as zeros, as the file would give it.
        makeValid(static_cast<std::size_t>(b), inBlock);
        std::memcpy(data(static_cast<std::size_t>(b)) + inBlock, in + done,
                    static_cast<std::size_t>(n));
        block.validEnd = std::max(block.validEnd, inBlock + n);
        // One unwritten range per block: what lies between two written pieces
        // is the file's own content (the block was loaded whole), so writing
        // it back again is harmless.
        if (block.dirtyBegin == block.dirtyEnd) {
            block.dirtyBegin = inBlock;
            block.dirtyEnd = inBlock + n;
        } else {
            block.dirtyBegin = std::min(block.dirtyBegin, inBlock);
            block.dirtyEnd = std::max(block.dirtyEnd, inBlock + n);
        }
        done += n;
    }
    fileSize = std::max(fileSize, offset + count);
    return true;
}

bool BlockFile::flush() {
    bool written = true;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        written = writeBack(b) && written;
    }
    return written;
}

void BlockFile::resized(std::int64_t size) {
    fileSize = std::max<std::int64_t>(0, size);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        Block& block = blocks[b];
        if (block.start < 0 || block.start + blockSize <= fileSize) {
            continue;
        }
        // Beyond the new end the file holds nothing; a later extension reads
        // as zeros there.
        const auto keep =
            static_cast<std::int32_t>(std::max<std::int64_t>(0, fileSize - block.start));
        block.validEnd = std::min(block.validEnd, keep);
        block.dirtyEnd = std::min(block.dirtyEnd, keep);
        block.dirtyBegin = std::min(block.dirtyBegin, block.dirtyEnd);
    }
}
