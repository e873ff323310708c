// The paged store of the 128 event streams in a work file of their own.
#include "output/track_store.h"

#include <algorithm>
#include <new>

#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/fatal_stop.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "platform/work_file.h"

namespace {

// Hands out 256-byte pages of one shared file to the streams and moves whole pages between that
// file and each stream's buffer. allocatePage records the owner in pageMap, and findOwnedPage
// later follows those entries upwards to walk a stream's pages in order. A failed write, even one
// that a read brings about, ends the program through this function.
[[noreturn]] void stopOnWriteFailure() {
    reportError(ErrorCode::CannotWriteWorkFile);
    stopProgram(exit_status::Fatal);
}

}  // namespace

// Both arrays start uninitialised, so a pageMap entry means nothing until mappedPages has passed
// it.
TrackStore::TrackStore()
    : pageMap(new (std::nothrow) std::array<std::uint8_t, StorePageCount>),
      cache(new (std::nothrow) std::array<StorePage, StreamCount>) {
    if (!pageMap || !cache || !file.isReady()) {
        reportError(ErrorCode::OutOfMemory);
        return;
    }
    sourceMap = runState.sourceMap;
    if (!platform::workDirectoryUsable(settings().workDirectory)) {
        reportError(ErrorCode::CannotCreateWorkFile);
        refused = true;
        return;
    }
    file.attachWorkFile(settings().workDirectory);
    ready = true;
}

std::int32_t TrackStore::allocatePage(int stream, std::int32_t position) {
    const auto owner = static_cast<std::uint8_t>(stream);
    std::int32_t page = position / StorePageSize;
    for (; page < mappedPages; ++page) {
        std::uint8_t& entry = (*pageMap)[static_cast<std::size_t>(page)];
        if (entry == FreePage || entry == owner) {
            entry = owner;
            usedFlags[static_cast<std::size_t>(stream)] = 1;
            return page * StorePageSize;
        }
    }
    if (page >= StorePageCount) {
        return -1;
    }
    // Beyond the mapped pages every page is free.
    std::fill(pageMap->begin() + mappedPages, pageMap->begin() + page, FreePage);
    (*pageMap)[static_cast<std::size_t>(page)] = owner;
    // With mappedPages 5 and position 2048, page 8 is taken, entries 5 to 7 have just been marked
    // free, and mappedPages becomes 9.
    mappedPages = page + 1;
    usedFlags[static_cast<std::size_t>(stream)] = 1;
    return page * StorePageSize;
}

std::int32_t TrackStore::findOwnedPage(int stream, std::int32_t position) const {
    if (position < 0) {
        return -1;
    }
    const auto owner = static_cast<std::uint8_t>(stream);
    for (std::int32_t page = position / StorePageSize; page < mappedPages; ++page) {
        if ((*pageMap)[static_cast<std::size_t>(page)] == owner) {
            return page * StorePageSize;
        }
    }
    return -1;
}

void TrackStore::readPage(int stream, std::int32_t position) {
    if (position < 0) {
        return;
    }
    StorePage& page = buffer(stream);
    const std::int32_t start = position - position % StorePageSize;
    if (file.read(start, page.data(), StorePageSize) == BlockFile::WriteBackFailed) {
        stopOnWriteFailure();
    }
}

void TrackStore::writePage(std::int32_t position, const std::uint8_t* page) {
    // flushPage passes the last byte written: 511 gives 256, whereas the next position, 512, would
    // already name the following page.
    const std::int32_t start = position - position % StorePageSize;
    if (!file.write(start, page, StorePageSize)) {
        stopOnWriteFailure();
    }
}

void TrackStore::writeByte(std::int32_t position, std::uint8_t byte) {
    // The stream's buffer is not touched, so a byte whose page is still being filled must be
    // changed there instead, or the next flush overwrites it.
    if (!file.write(position, &byte, 1)) {
        stopOnWriteFailure();
    }
}
