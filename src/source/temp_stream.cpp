// The work file between the passes and the decoding of its position markers.
#include <algorithm>

#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/fatal_stop.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "platform/work_file.h"
#include "source/file_stream.h"

TempStream::TempStream() {
    // Private to this run: no other run can meet it, and it has no name that
    // an ending of the program could leave behind. It is made only when the
    // cache must give up data, which a small song never does; a directory
    // that could not hold it is refused all the same.
    if (!platform::workDirectoryUsable(settings().workDirectory)) {
        reportError(ErrorCode::CannotCreateWorkFile);
        return;
    }
    useWorkFile(settings().workDirectory);
    writeLimit = static_cast<std::int32_t>(MinWriteLimit);
    workFile = true;
    plainFrom = FirstPlainByte;
    plainColumn = &column;
    column = 0;
    lineNumber = 1;
    position = 0;
}

int TempStream::readNext() {
    for (;;) {
        const std::int32_t before = position;
        const int byte = readNextInPage();
        if (byte >= FirstPlainByte) {
            ++column;
            return byte;
        }
        if (atEnd) {
            // The column moves with the place past the data, so that the
            // unget of the end (skip) puts both back.
            if (position != before) {
                ++column;
            }
            return 0;
        }
        if (byte == OffsetMarker) {
            offsetPrefix = offsetPrefix << 8 | static_cast<std::uint32_t>(readNextInPage());
            prefixed = true;
            continue;
        }
        if (byte == ColumnMarker) {
            const int low = readNextInPage();
            const int high = readNextInPage();
            if (prefixed) {
                column = static_cast<std::int32_t>(offsetPrefix << 16 |
                                                   static_cast<std::uint32_t>(low + 256 * high));
                wideColumn = true;
            } else {
                column = static_cast<std::int16_t>(low + 256 * high);
                wideColumn = false;
            }
            offsetPrefix = 0;
            prefixed = false;
            continue;
        }
        const int lineLow = readNextInPage();
        const int lineHigh = readNextInPage();
        lineNumber = static_cast<std::uint16_t>(lineLow + 256 * lineHigh);
        runState.currentLine = lineNumber;
        const int offset0 = readNextInPage();
        const int offset1 = readNextInPage();
        const int offset2 = readNextInPage();
        lineOffset = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(offset0 | offset1 << 8 | offset2 << 16) |
            (offsetPrefix & 0xFF) << 24);
        offsetPrefix = 0;
        prefixed = false;
        wideColumn = false;
        // The 0x0D and the line feed that follow count as characters; from
        // -2 the next line's first character gets column 1, as after a
        // ColumnMarker, so lineOffset + column - 1 is its source offset.
        column = -2;
    }
}

void TempStream::skip(std::int16_t delta) {
    position += delta;
    column += delta;
}

void TempStream::limitFor(std::int64_t sourceLength) {
    std::int64_t limit = std::max(MinWriteLimit, WritePerSourceByte * sourceLength);
    limit = std::min<std::int64_t>(limit, MaxStreamLength) / PageSize * PageSize;
    writeLimit = static_cast<std::int32_t>(limit);
    rereadLimit = limit * RereadPerWrittenByte;
}

void TempStream::readAgainFrom(std::int32_t offset) {
    if (offset < position) {
        reread += position - offset;
        if (reread > rereadLimit) {
            reportError(ErrorCode::ExpansionTooLarge);
            stopProgram(exit_status::Fatal);
        }
    }
    seek(offset);
}

void TempStream::returnTo(const Place& where) {
    readAgainFrom(where.position);
    lineNumber = where.lineNumber;
    lineOffset = where.lineOffset;
    column = where.column;
    wideColumn = where.wideColumn;
    runState.currentLine = where.lineNumber;
}

void TempStream::rewind() {
    position = 0;
    column = 0;
    lineNumber = 1;
    lineOffset = 0;
    offsetPrefix = 0;
    prefixed = false;
    wideColumn = false;
    atEnd = false;
    reread = 0;
}
