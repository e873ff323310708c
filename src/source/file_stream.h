// A file as a byte sequence with a 32-bit position, cached in two 256-byte
// pages. The lexical primitives use every stream through the virtual
// operations alike.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "core/diagnostics.h"
#include "platform/file_system.h"
#include "platform/replacement_file.h"
#include "source/block_file.h"

constexpr int PageSize = 256;
constexpr int PageCount = 2;
constexpr std::uint32_t NoPage = 0xFFFFFFFF;
// Positions are signed 32-bit, so a stream covers the offsets below this. A
// file longer than that cannot be opened (error 14), a write beyond it is a
// failed page write, and reads there give 0 with `atEnd` set.
constexpr std::int32_t MaxStreamLength = std::numeric_limits<std::int32_t>::max();
// What a pipe, FIFO or device may bring in (see openWholeInput): far more than
// any song, little enough that an endless one (/dev/zero) fails at once.
constexpr std::int64_t MaxCopiedInput = std::int64_t{64} << 20;
// Under the two pages the file is cached in larger blocks (see BlockFile).
constexpr std::int32_t StreamBlockSize = 32768;
constexpr int StreamBlockCount = 2;

class FileStream {
  public:
    FileStream();
    virtual ~FileStream();  // closes the handle; deletes `name` if deleteOnClose
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual int readAt(std::int32_t offset);
    virtual int readNext();
    virtual int peek();
    virtual void writeNext(int byte);
    virtual void seek(std::int32_t offset);
    virtual std::int32_t tell();
    virtual void skip(std::int16_t delta);

    // 0 or 255; error 2 with the path on failure (the stream is then left as
    // it was). Does not move `position`. An input that is no regular file is
    // read whole first (see openWholeInput).
    int openRead(const std::string& path);
    // openRead for standard input, known by shownName in the reports.
    int openStandardInput(const std::string& shownName);
    // 0 or 255; creates or truncates; error 2 with the path on failure.
    // Does not move `position`.
    int create(const std::string& path);
    // The same for a file that must appear whole or not at all: the bytes go
    // to a temporary file beside path, which takes path's place only at
    // commitReplacement. Destroyed before that, the stream deletes it and an
    // older file of that name stays as it was.
    int createReplacing(const std::string& path);
    // createReplacing for a file without a name, known by shownName: standard
    // output, or nowhere for a run that only checks. The bytes go to a work
    // file, and only commitReplacement passes them on.
    int createUnnamed(platform::Replacement::Way way, const std::string& shownName);
    // finishWrite, then the rename over path. False, with nothing replaced,
    // when any of it fails.
    bool commitReplacement();
    // A page that cannot be written back (or an offset outside the stream)
    // is reported as writeFailure and ends the program with status 255.
    void writeAt(std::int32_t offset, int byte);
    // Writes both pages back, sets the file size and `length` to `position`.
    // Reports nothing; false when any of it failed, so that a caller can tell
    // a complete file from a damaged one. Nothing is committed to disk.
    bool finishWrite();
    // Marks both buffers as holding no page (after the handle changed).
    void invalidatePages();
    // The file the pages go to beneath the cache: `handle`, or a work file
    // of the stream's own (InvalidHandle while it is not made).
    platform::FileHandle fileHandle() const { return blocks.fileHandle(); }

    // readNext of this class, inline for a byte of the current page (no
    // virtual call; the derived readNext use it for the file's bytes).
    int readNextInPage() {
        if (position < length && holdsInCurrentPage(position)) {
            return pageData[currentBuffer][position++ & 0xFF];
        }
        return FileStream::readNext();
    }
    // writeNext of this class, inline for a byte of the current page.
    void writeNextInPage(int byte) {
        if (holdsInCurrentPage(position)) {
            pageData[currentBuffer][position++ & 0xFF] = static_cast<std::uint8_t>(byte);
            return;
        }
        FileStream::writeNext(byte);
    }
    // The bytes from position on that readNextInPage gives without leaving
    // the current page: their number, with bytes set to the first.
    std::int32_t readableInPage(const std::uint8_t*& bytes) const {
        if (position < length && holdsInCurrentPage(position)) {
            bytes = pageData[currentBuffer] + (position & 0xFF);
            const std::int32_t inPage = PageSize - (position & 0xFF);
            return length - position < inPage ? length - position : inPage;
        }
        return 0;
    }
    // Where count bytes at position go when they fit into the current page
    // (then written there directly, and passed with advanceInPage), else
    // nullptr.
    std::uint8_t* roomInPage(int count) {
        if (holdsInCurrentPage(position) && (position & 0xFF) + count <= PageSize) {
            return pageData[currentBuffer] + (position & 0xFF);
        }
        return nullptr;
    }
    void advanceInPage(int count) { position += count; }
    // count bytes through writeNext of this class, in one step when they fit
    // into the current page.
    void writeInPage(const std::uint8_t* bytes, int count) {
        if (holdsInCurrentPage(position) && (position & 0xFF) + count <= PageSize) {
            std::uint8_t* out = pageData[currentBuffer] + (position & 0xFF);
            for (int i = 0; i < count; ++i) {
                out[i] = bytes[i];
            }
            position += count;
            return;
        }
        for (int i = 0; i < count; ++i) {
            writeNextInPage(bytes[i]);
        }
    }
    // count bytes through writeNext of this class, a page's share at a time.
    void writeBytes(const std::uint8_t* bytes, std::int32_t count) {
        while (count > 0) {
            if (!holdsInCurrentPage(position)) {
                FileStream::writeNext(*bytes++);
                --count;
                continue;
            }
            const std::int32_t room = PageSize - (position & 0xFF);
            const std::int32_t n = count < room ? count : room;
            std::memcpy(pageData[currentBuffer] + (position & 0xFF), bytes,
                        static_cast<std::size_t>(n));
            position += n;
            bytes += n;
            count -= n;
        }
    }
    // readNext() and skip(delta) for the lexical primitives: inline for a
    // plain byte of the current page of a stream that has plain bytes (see
    // plainFrom), through the virtual operations otherwise.
    int fastReadNext() {
        if (plainColumn != nullptr && position < length && holdsInCurrentPage(position)) {
            const int byte = pageData[currentBuffer][position & 0xFF];
            if (byte >= plainFrom) {
                ++position;
                ++*plainColumn;
                return byte;
            }
        }
        return readNext();
    }
    // The byte at position when fastReadNext would take it inline, else -1,
    // so that a primitive can look at a byte instead of reading it and giving
    // it back; takePlain then reads it.
    int peekPlain() const {
        if (plainColumn != nullptr && position < length && holdsInCurrentPage(position)) {
            const int byte = pageData[currentBuffer][position & 0xFF];
            return byte >= plainFrom ? byte : -1;
        }
        return -1;
    }
    void takePlain() {
        ++position;
        ++*plainColumn;
    }
    // The bytes from position on in the current page (none for a stream
    // without plain bytes), for a primitive that scans ahead; those it takes
    // must be plain bytes, and it takes them with takePlain(count).
    std::int32_t plainBytesAhead(const std::uint8_t*& bytes) const {
        return plainColumn != nullptr ? readableInPage(bytes) : 0;
    }
    int plainMinimum() const { return plainFrom; }
    void takePlain(std::int32_t count) {
        position += count;
        *plainColumn += count;
    }
    void fastSkip(std::int16_t delta) {
        if (plainColumn != nullptr) {
            position += delta;
            *plainColumn += delta;
            return;
        }
        skip(delta);
    }

    std::int32_t position = 0;
    // A write from here on is error 54 and ends the program with status 255.
    // Kept a multiple of PageSize, so that the first byte beyond it always
    // leaves the current page (the inline paths do not look at it).
    std::int32_t writeLimit = MaxStreamLength;
    platform::FileHandle handle = platform::InvalidHandle;
    std::array<std::unique_ptr<std::array<std::uint8_t, PageSize>>, PageCount> pageBuffer;
    std::array<std::uint32_t, PageCount> pageNumber{0, 1};
    int currentBuffer = 0;
    std::string name;
    bool deleteOnClose = false;
    std::int32_t length = 0;
    bool atEnd = false;
    platform::Replacement replacement;  // of createReplacing, until committed
    // What a page that cannot reach the file is reported as: the work file
    // unless the stream is another file.
    ErrorCode writeFailure = ErrorCode::CannotWriteWorkFile;

  protected:
    // Reads page into buffer b and records it there (nothing is written
    // back). Gives the number of bytes read; the rest of the buffer is
    // cleared to zeros.
    long loadPage(int b, std::uint32_t page);
    // To be called whenever `handle` was given another file.
    void handleChanged(std::int64_t size = -1);
    // Serves a new, empty work file of the stream's own in directory instead
    // of `handle`, made only when the cache must give up a byte (see
    // BlockFile::attachWorkFile).
    void useWorkFile(std::string_view directory);

    // A class whose readNext gives every byte from plainFrom up of the current
    // page as it is, moving position and *plainColumn by one, and whose skip
    // moves both by the delta, sets these; the fast operations then need no
    // virtual call for such bytes. Unset, they always make one.
    int plainFrom = PageSize;
    std::int32_t* plainColumn = nullptr;
    // A work file is read back by the same run only and goes with it: what
    // its cache holds need never reach the file, so a small one is never
    // written at all.
    bool workFile = false;

  private:
    // Reports writeFailure and ends the program.
    [[noreturn]] void pageWriteFailed() const;
    // Writes both pages back, everything to the file, and sets its size.
    bool writeOut();
    // A buffer that could not be had holds no page (NoPage), and no offset
    // below MaxStreamLength has a page number as high: a negative offset,
    // taken as unsigned, has one of 0x800000 or above.
    bool holdsInCurrentPage(std::int32_t offset) const {
        return pageNumber[currentBuffer] == static_cast<std::uint32_t>(offset) >> 8;
    }
    // Takes over a handle opened for reading path.
    int adoptOpened(platform::FileHandle opened, const std::string& path);
    // Takes over a handle that create or createReplacing made for path.
    int adoptCreated(platform::FileHandle created, const std::string& path);
    // Makes the buffer holding page current, if either does.
    bool selectHeldPage(std::uint32_t page);
    // Writes buffer b to its recorded page.
    bool writeBack(int b);
    // The file under the pages, attached to `handle`.
    BlockFile& file();

    BlockFile blocks{StreamBlockSize, StreamBlockCount};
    // The bytes of pageBuffer, for the inline paths.
    std::array<std::uint8_t*, PageCount> pageData{};
};

// Makes the open file handle readable as a stream and gives its length: a
// pipe, FIFO or device is first read to its end into an unnamed work file in
// the work directory, which handle then refers to (the input is closed). A
// length beyond MaxStreamLength is error 14, a copy that cannot be written
// error 16, an input that fails error 2 with the path; the handle is then
// closed and 255 given, else 0. A copy beyond MaxCopiedInput is error 14.
int openWholeInput(platform::FileHandle& handle, const std::string& path, std::int32_t& length);

// The work file between the passes, with its position markers. It is private
// to the run and has no name (see platform::openWorkFile); the MS-DOS program
// kept it as "Zartmp01.tmp" in the work directory.
class TempStream final : public FileStream {
  public:
    static constexpr int ColumnMarker = 0x00;
    static constexpr int LineMarker = 0x01;
    // Before a LineMarker whose source offset needs more than 24 bits: its
    // byte 3. Before a ColumnMarker: the column's bytes above its low two
    // (one OffsetMarker each, the highest first), for a column beyond 32767;
    // the column is then counted in full until the next marker (see
    // sourceColumn). Written only then, so that the work file of a source up
    // to 16 MB whose lines are shorter than 32 KB has nothing but the two
    // markers.
    static constexpr int OffsetMarker = 0x02;
    // Columns from here on do not fit the ColumnMarker's two bytes as the
    // work file has always read them (signed).
    static constexpr std::int32_t WideColumnFrom = 32768;
    // Every byte from here up is text, read as it is.
    static constexpr int FirstPlainByte = 0x03;

    // A work file in the work directory, made when the cache must give up
    // data (error 5 at once when the directory cannot hold one); it is gone
    // with the stream, however the program ends.
    TempStream();

    int readNext() override;  // decodes the markers
    void skip(std::int16_t delta) override;

    // The work is bounded by the source: pass 1 may write
    // max(MinWriteLimit, WritePerSourceByte * sourceLength) bytes, and pass 2
    // may read again (repeats, tuplets, jumps back) RereadPerWrittenByte times
    // that; beyond either is error 54. Every real song fits many times over,
    // and a small source that expands without end stops within seconds.
    static constexpr std::int64_t MinWriteLimit = std::int64_t{16} << 20;
    static constexpr std::int64_t WritePerSourceByte = 2;
    static constexpr std::int64_t RereadPerWrittenByte = 4;
    void limitFor(std::int64_t sourceLength);

    // Rewinds for pass 2: position 0, column 0, lineNumber 1, lineOffset 0.
    void rewind();

    // Seeks to offset to read on from there; what lies between it and the
    // position is counted as read again when it is behind.
    void readAgainFrom(std::int32_t offset);

    // Where reading stands, for a command that reads a section again (a
    // repeat, the second pass over a tuplet): the position with the source
    // line and column it stands for.
    struct Place {
        std::int32_t position = 0;
        std::uint16_t lineNumber = 1;
        std::int32_t lineOffset = 0;
        std::int32_t column = 0;
        bool wideColumn = false;
    };
    Place place() { return {tell(), lineNumber, lineOffset, column, wideColumn}; }
    // Seeks back to the place; the line markers before it are not read again,
    // so the line and column are put back with it (and the run's current line).
    void returnTo(const Place& where);

    // The column of the last character read, from lineOffset, as the place
    // of a report or an event takes it. Past a column marked beyond 32767 it
    // is counted in full; elsewhere it keeps to 16 bits as it always has, for
    // text that carries no markers of its own (an included file, a macro's
    // text): pass 1 marks every main-file column that would not fit.
    std::int32_t sourceColumn() const {
        return wideColumn ? column : static_cast<std::int16_t>(column);
    }

    std::int32_t column = 0;
    std::uint16_t lineNumber = 1;
    std::int32_t lineOffset = 0;
    // Set by a ColumnMarker after OffsetMarkers, until the next marker.
    bool wideColumn = false;

  private:
    // The bytes of the OffsetMarkers read since the last marker, for the
    // LineMarker or ColumnMarker that follows them.
    std::uint32_t offsetPrefix = 0;
    bool prefixed = false;
    std::int64_t rereadLimit = MinWriteLimit * RereadPerWrittenByte;
    std::int64_t reread = 0;
};
