// A file seen through a cache of a few large blocks, so that the small page
// transfers of the streams and of the event store cost one positioned system
// call per block instead of a seek and a transfer per page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// To its user the cache is the file: a read gives what was last written, and
// bytes beyond the end read as nothing. The size is known without asking the
// system (what the file held when attached, grown by every write, set by
// resized), so nothing is ever read beyond the end. Written bytes reach the
// file when their block makes room for another one, and at flush.
class BlockFile {
  public:
    // blockSize must be a multiple of every page size read or written through
    // it, so that no page spans two blocks.
    BlockFile(std::int32_t blockSize, int blockCount);
    ~BlockFile();  // closes a work file of attachWorkFile
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    bool isReady() const { return bytes != nullptr; }

    // Serves handle from now on, a file of size bytes (-1: as the system
    // tells). The blocks of the file served before are dropped, their unwritten
    // bytes written back first; false when that failed.
    bool attach(platform::FileHandle handle, std::int64_t size = -1);
    // Serves a new, empty work file of the run (platform::openWorkFile in
    // directory), which is made only when a byte must reach it: the data of a
    // small run stay in the blocks, and no file is made at all. Whether one
    // can be made is the caller's to check first. The file is the block
    // file's own and is closed with it; failing to make it is a failed
    // write.
    bool attachWorkFile(std::string_view directory);
    // The handle given to attach (none after attachWorkFile).
    platform::FileHandle attachedHandle() const {
        return ownsFile ? platform::InvalidHandle : handle;
    }
    // The file the bytes go to: InvalidHandle while a work file is not made.
    platform::FileHandle fileHandle() const { return handle; }
    std::int64_t size() const { return fileSize; }

    static constexpr long ReadFailed = -1;
    static constexpr long WriteBackFailed = -2;
    // Copies the bytes from offset on that lie below the size, at most count,
    // into out; gives how many, ReadFailed when the file could not be read, or
    // WriteBackFailed when the block that had to make room could not be
    // written back.
    long read(std::int64_t offset, std::uint8_t* out, long count);
    // Stores count bytes at offset; false when a block that had to make room
    // could not be written back.
    bool write(std::int64_t offset, const std::uint8_t* in, long count);
    // Writes every unwritten byte to the file; false when that failed.
    bool flush();
    // The file was cut or extended to size (after everything was flushed).
    void resized(std::int64_t size);
    // Whether the file itself is size bytes long, as far as known from what
    // attach was told and what was written since: a file attached empty and
    // written to its end needs no cutting.
    bool fileIsLong(std::int64_t size) const { return diskSize == size; }

  private:
    struct Block {
        std::int64_t start = -1;  // file offset of its first byte; -1: holds nothing
        std::int32_t dirtyBegin = 0;
        std::int32_t dirtyEnd = 0;  // dirtyBegin == dirtyEnd: nothing unwritten
        // The block's memory holds what the file holds below this; above it
        // the file holds nothing yet, and the memory is cleared only when a
        // read or a write reaches there, so that a small file touches few
        // pages of its block.
        std::int32_t validEnd = 0;
        std::uint64_t lastUse = 0;
    };
    // Clears the block's memory from its validEnd up to end.
    void makeValid(std::size_t b, std::int32_t end);

    std::uint8_t* data(std::size_t b) {
        return bytes.get() + b * static_cast<std::size_t>(blockSize);
    }
    // The block holding offset, loaded first when needed; ReadFailed or
    // WriteBackFailed on failure.
    int blockFor(std::int64_t offset);
    bool writeBack(std::size_t b);

    std::int32_t blockSize;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::vector<Block> blocks;
    // Makes the work file of attachWorkFile when it is not made yet; false
    // when it cannot be.
    bool haveFile();
    // Drops the blocks and lets go of the file served (closing one of its own).
    void release();

    std::uint64_t useCounter = 0;
    std::size_t lastBlock = 0;  // the block found last
    platform::FileHandle handle = platform::InvalidHandle;
    std::int64_t fileSize = 0;
    std::int64_t diskSize = 0;  // of the file itself, as far as known (-1: not known)
    bool ownsFile = false;      // served since attachWorkFile
    std::string workDirectory;  // where that work file is made
};
