// A file as a byte sequence cached in two pages.
#include "source/file_stream.h"

#include <algorithm>
#include <new>

#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/fatal_stop.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "platform/standard_streams.h"
#include "platform/unnamed_copy.h"

namespace {

std::uint32_t pageOf(std::int32_t offset) {
    return static_cast<std::uint32_t>(offset) / PageSize;
}
int indexOf(std::int32_t offset) {
    return offset & 0xFF;
}
bool insideStream(std::int32_t offset) {
    return offset >= 0 && offset < MaxStreamLength;
}

[[noreturn]] void expansionTooLarge() {
    reportError(ErrorCode::ExpansionTooLarge);
    stopProgram(exit_status::Fatal);
}

}  // namespace

FileStream::FileStream() {
    // Value-initialised, so that a page never read from the file holds
    // zeros rather than whatever the memory held.
    pageBuffer[0].reset(new (std::nothrow) std::array<std::uint8_t, PageSize>{});
    pageBuffer[1].reset(new (std::nothrow) std::array<std::uint8_t, PageSize>{});
    if (!pageBuffer[0] || !pageBuffer[1]) {
        pageBuffer = {};
        pageNumber = {NoPage, NoPage};
        reportError(ErrorCode::OutOfMemory);
        return;
    }
    if (!blocks.isReady()) {
        reportError(ErrorCode::OutOfMemory);
    }
    pageData = {pageBuffer[0]->data(), pageBuffer[1]->data()};
}

FileStream::~FileStream() {
    if (deleteOnClose && !name.empty()) {
        platform::deleteFile(name);
    } else if (handle != platform::InvalidHandle && !workFile) {
        // The pages written back so far belong in the file, as if each had
        // gone there when it left its buffer.
        file().flush();
    }
    platform::discardReplacement(replacement);
    platform::closeFile(handle);
}

void FileStream::pageWriteFailed() const {
    reportError(writeFailure);
    stopProgram(exit_status::Fatal);
}

BlockFile& FileStream::file() {
    if (blocks.attachedHandle() != handle) {
        blocks.attach(handle);
    }
    return blocks;
}

void FileStream::handleChanged(std::int64_t size) {
    blocks.attach(handle, size);
}

void FileStream::useWorkFile(std::string_view directory) {
    platform::closeFile(handle);
    handle = platform::InvalidHandle;
    blocks.attachWorkFile(directory);
}

long FileStream::loadPage(int b, std::uint32_t page) {
    if (!pageBuffer[b]) {
        pageNumber[b] = NoPage;
        return 0;
    }
    pageNumber[b] = page;
    long got = file().read(std::int64_t{page} * PageSize, pageBuffer[b]->data(), PageSize);
    if (got == BlockFile::WriteBackFailed) {
        pageWriteFailed();  // pages written back earlier were to go there
    }
    got = got < 0 ? 0 : got;
    // What the buffer held before belongs to another page; left in place, it
    // would reach the file when a write skips ahead beyond the file's end.
    std::fill(pageBuffer[b]->begin() + got, pageBuffer[b]->end(), std::uint8_t{0});
    return got;
}

bool FileStream::selectHeldPage(std::uint32_t page) {
    if (pageNumber[currentBuffer] == page) {
        return true;
    }
    if (pageNumber[1 - currentBuffer] == page) {
        currentBuffer = 1 - currentBuffer;
        return true;
    }
    return false;
}

bool FileStream::writeBack(int b) {
    if (pageNumber[b] == NoPage || !pageBuffer[b]) {
        return true;  // nothing of the file is held here
    }
    return file().write(std::int64_t{pageNumber[b]} * PageSize, pageBuffer[b]->data(), PageSize);
}

int FileStream::readAt(std::int32_t offset) {
    if (!insideStream(offset)) {
        atEnd = true;
        return 0;
    }
    const std::uint32_t page = pageOf(offset);
    if (!selectHeldPage(page)) {
        currentBuffer = 1 - currentBuffer;
        if (loadPage(currentBuffer, page) == 0) {
            atEnd = true;
        }
    }
    const auto& buffer = pageBuffer[currentBuffer];
    return buffer ? (*buffer)[indexOf(offset)] : 0;
}

int FileStream::readNext() {
    if (position >= length) {
        // The end is read like a byte of its own, one place past the data:
        // a reader that gives it back stands at the end again, never on the
        // last byte, which it would read a second time.
        if (position == length) {
            ++position;
        }
        atEnd = true;
        return 0;
    }
    const int byte = readAt(position);
    ++position;
    return byte;
}

int FileStream::peek() {
    return readAt(position);
}

void FileStream::writeNext(int byte) {
    writeAt(position, byte);
    ++position;
}

void FileStream::seek(std::int32_t offset) {
    position = offset;
    // Back inside the data, the end lies ahead again.
    if (offset < length) {
        atEnd = false;
    }
}

std::int32_t FileStream::tell() {
    return position;
}

void FileStream::skip(std::int16_t delta) {
    position += delta;
}

int openWholeInput(platform::FileHandle& handle, const std::string& path, std::int32_t& length) {
    ErrorCode failure = ErrorCode::None;
    runState.inputFiles.push_back(platform::identityOf(handle));
    if (!platform::isRegularFile(handle)) {
        platform::FileHandle copy = platform::InvalidHandle;
        switch (
            platform::copyIntoUnnamedFile(handle, settings().workDirectory, MaxCopiedInput, copy)) {
            case platform::CopyResult::Copied:
                break;
            case platform::CopyResult::TooLong:
                failure = ErrorCode::TooMuchData;
                break;
            case platform::CopyResult::ReadFailed:
                failure = ErrorCode::CannotOpenFile;
                break;
            case platform::CopyResult::WriteFailed:
                failure = ErrorCode::CannotWriteWorkFile;
                break;
        }
        platform::closeFile(handle);
        handle = copy;
    }
    const std::int64_t size = platform::fileSize(handle);
    if (failure == ErrorCode::None && (size < 0 || size > MaxStreamLength)) {
        failure = size < 0 ? ErrorCode::CannotOpenFile : ErrorCode::TooMuchData;
    }
    if (failure != ErrorCode::None) {
        platform::closeFile(handle);
        handle = platform::InvalidHandle;
        reportError(failure, path.c_str());
        return 255;
    }
    length = static_cast<std::int32_t>(size);
    return 0;
}

int FileStream::openRead(const std::string& path) {
    return adoptOpened(platform::openForReading(path), path);
}

int FileStream::openStandardInput(const std::string& shownName) {
    return adoptOpened(platform::duplicateStandardInput(), shownName);
}

int FileStream::adoptOpened(platform::FileHandle opened, const std::string& path) {
    if (opened == platform::InvalidHandle) {
        reportError(ErrorCode::CannotOpenFile, path.c_str());
        return 255;
    }
    std::int32_t size = 0;
    if (openWholeInput(opened, path, size) != 0) {
        return 255;
    }
    platform::closeFile(handle);
    handle = opened;
    handleChanged(size);
    length = 0;
    atEnd = false;
    loadPage(0, 0);
    loadPage(1, 1);
    currentBuffer = 0;
    length = size;
    name = path;
    return 0;
}

int FileStream::create(const std::string& path) {
    return adoptCreated(platform::createFile(path), path);
}

int FileStream::createReplacing(const std::string& path) {
    platform::discardReplacement(replacement);
    // A device or FIFO is written in place from a copy assembled in the
    // work directory.
    return adoptCreated(platform::createReplacement(path, replacement, settings().workDirectory),
                        path);
}

int FileStream::createUnnamed(platform::Replacement::Way way, const std::string& shownName) {
    return adoptCreated(
        platform::createUnnamedReplacement(way, replacement, settings().workDirectory), shownName);
}

bool FileStream::commitReplacement() {
    return writeOut() && platform::commitReplacement(handle, replacement);
}

int FileStream::adoptCreated(platform::FileHandle created, const std::string& path) {
    if (created == platform::InvalidHandle) {
        reportError(ErrorCode::CannotOpenFile, path.c_str());
        return 255;
    }
    platform::closeFile(handle);
    handle = created;
    handleChanged(0);
    // The new file is empty: its first two pages are held, all zeros.
    for (auto& buffer : pageBuffer) {
        if (buffer) {
            buffer->fill(0);
        }
    }
    pageNumber = {pageBuffer[0] ? 0u : NoPage, pageBuffer[1] ? 1u : NoPage};
    currentBuffer = 0;
    length = 0;
    atEnd = false;
    name = path;
    return 0;
}

void FileStream::writeAt(std::int32_t offset, int byte) {
    // A larger offset would wrap to page 0 and overwrite the file's start.
    if (!insideStream(offset)) {
        pageWriteFailed();
    }
    if (offset >= writeLimit) {
        expansionTooLarge();
    }
    const std::uint32_t page = pageOf(offset);
    if (!selectHeldPage(page)) {
        currentBuffer = 1 - currentBuffer;
        if (!writeBack(currentBuffer)) {
            pageWriteFailed();
        }
        // Writing may move backwards: the page is read back before it is
        // changed. Beyond the end of the file nothing is read and the page
        // starts as zeros.
        loadPage(currentBuffer, page);
    }
    auto& buffer = pageBuffer[currentBuffer];
    if (buffer) {
        (*buffer)[indexOf(offset)] = static_cast<std::uint8_t>(byte);
    }
}

bool FileStream::finishWrite() {
    if (workFile) {
        // The pages go into the cache, which knows the size; the file gets
        // only what the cache has no room for.
        bool complete = writeBack(0);
        complete = writeBack(1) && complete;
        const std::int32_t size = position < 0 ? 0 : position;
        blocks.resized(size);
        length = position;
        return complete;
    }
    return writeOut();
}

bool FileStream::writeOut() {
    // The pages that left their buffers earlier count as written: that one
    // of them cannot reach the file is a failed page write, only found now.
    if (!file().flush()) {
        pageWriteFailed();
    }
    bool complete = writeBack(0);
    complete = writeBack(1) && complete;
    // The pages' bytes beyond the end never reach the file, so that a file
    // made for this stream is as long as it should be without being cut.
    const std::int32_t size = position < 0 ? 0 : position;
    blocks.resized(size);
    complete = blocks.flush() && complete;
    if (!blocks.fileIsLong(size)) {
        complete = platform::setFileSize(handle, size) && complete;
    }
    length = position;
    return complete;
}

void FileStream::invalidatePages() {
    pageNumber = {NoPage, NoPage};
}
