// The paged store of the 128 event streams in a work file private to the run
// (the MS-DOS program kept it as "ZarTmp02.tmp" in the work directory).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/run_state.h"
#include "platform/file_system.h"
#include "source/block_file.h"

constexpr int StreamCount = 128;
constexpr int InternalTrackCount = 96;  // streams 0 to 95
constexpr int PartStreamBase = 96;      // part p writes stream 96 + p
// The output tracks that records name: the conductor's, and part n's as n.
constexpr std::uint8_t ConductorTrack = 0;
constexpr int PartTrackCount = 32;
constexpr int StorePageSize = 256;
constexpr int StorePageCount = 40000;
constexpr std::uint8_t FreePage = 0xFF;
// The work file is cached in blocks of many pages: the streams' pages are
// interleaved in the file, and the writer reads each stream page by page. A
// format 1 file reads the whole store once per part; up to 640 KB (the
// events of a song of some 90,000 notes) it stays in the cache for all of
// them.
constexpr std::int32_t StoreBlockSize = 32768;
constexpr int StoreBlockCount = 20;

using StorePage = std::array<std::uint8_t, StorePageSize>;

// Every stream owns pages of the work file in increasing page order and keeps
// one page in its buffer of the cache: during pass 2 the page being filled,
// for the MIDI writer the page being read.
struct SourceMap;

class TrackStore {
  public:
    // The work file goes in the run's work directory, made only when the
    // cache must give up a page (a song of up to some 90,000 notes makes
    // none). Reports error 6 when the map or the cache cannot be had
    // (isReady() then tells the caller not to use the store); a directory that
    // cannot hold the work file is error 5 at once, and workFileRefused()
    // tells the caller to end the run with status 255 once it has let go of
    // what it built (a stop from inside a constructor would leave the
    // half-built objects behind for a caller that takes stops over).
    TrackStore();
    TrackStore(const TrackStore&) = delete;
    TrackStore& operator=(const TrackStore&) = delete;

    bool workFileRefused() const { return refused; }
    bool isReady() const { return ready; }
    // The work file (it goes with the store), or InvalidHandle while it is
    // not made.
    platform::FileHandle workFileHandle() const { return file.fileHandle(); }

    // The position of the first page at or above position's page that is free
    // or already the stream's, now marked as the stream's; -1 when none is left.
    std::int32_t allocatePage(int stream, std::int32_t position);
    // The position of the first page at or above position's page that the
    // stream owns, or -1.
    std::int32_t findOwnedPage(int stream, std::int32_t position) const;
    // Loads the page at position into the stream's buffer (nothing for a
    // negative position).
    void readPage(int stream, std::int32_t position);
    // Writes one page, or one byte, to the file; a failed write reports error
    // 16 and ends the program.
    void writePage(std::int32_t position, const std::uint8_t* page);
    void writeByte(std::int32_t position, std::uint8_t byte);

    StorePage& buffer(int stream) { return (*cache)[static_cast<std::size_t>(stream)]; }
    // The stream that owns the page, or FreePage.
    std::uint8_t pageOwner(std::int32_t page) const {
        return page < mappedPages ? (*pageMap)[static_cast<std::size_t>(page)] : FreePage;
    }

    // The owners of the pages below mappedPages; every page from there on is
    // free, and its entry is written only when a stream takes it or one
    // beyond it (a small song touches a page of the 40 KB map, not all).
    std::unique_ptr<std::array<std::uint8_t, StorePageCount>> pageMap;
    std::int32_t mappedPages = 0;
    std::unique_ptr<std::array<StorePage, StreamCount>> cache;
    std::array<std::int32_t, StreamCount> endPositions{};
    std::array<std::uint8_t, StreamCount> usedFlags{};
    // Per stream, a bit for every channel its channel messages were written
    // or patched on (the MIDI writer sees from it which strikes of other
    // parts may move a part's own note-offs).
    std::array<std::uint16_t, StreamCount> channelsWritten{};
    // The run's source map, when it keeps one (runState.sourceMap).
    SourceMap* sourceMap = nullptr;
    bool ready = false;
    bool refused = false;

  private:
    BlockFile file{StoreBlockSize, StoreBlockCount};
};
