// The stream pass 1 reads the MML source through: include files, macro texts
// read in place of the source, line and column counting, and the copy into
// the work file with its position markers.
#include "source/source_reader.h"

#include <algorithm>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "source/included_text.h"
#include "source/lexical.h"
#include "source/macro_texts.h"

namespace {

// Feeds pass 1 one byte at a time from the innermost macro frame or, with no frame open, from the
// file, and copies what is kept into the work file. Bytes come out of readNext, which resolves
// macro ends and argument references itself; copyNext and copyPlainRun add the copying. position,
// column and line must move together, because the markers written for pass 2 are computed from
// them. Text left out is only remembered in leftOut, and the next byte copied pays for it with a
// marker or, in an included file, a noted stretch. TempStream::readNext decodes these markers, so
// the byte order must match on both sides.
constexpr int LineFeed = '\n';
constexpr int MacroTextEnd = ';';

}  // namespace

SourceReader::SourceReader() = default;

SourceReader::~SourceReader() = default;

int SourceReader::readAt(std::int32_t offset) {
    if (frameIndex >= 0) {
        return frameByte(frames[frameIndex]);
    }
    // Outside the data the page buffers hold stale bytes; never hand them out.
    if (offset < 0 || offset >= length) {
        return 0;
    }
    return FileStream::readAt(offset);
}

int SourceReader::readFromFile() {
    // Once the end has been read, the reader stays there: an unget must not
    // step back onto the last byte, or it would be read (and copied) twice.
    if (atEnd && position >= length) {
        return 0;
    }
    const int ch = readNextInPage();
    if (atEnd && position >= length) {
        position = length;  // stays at the end (see above), not past it
        return 0;
    }
    // After a read, column is the place of that byte counted from 1, and position - column is the
    // offset of the line's start. For a line of four letters and its line feed, column reaches 5,
    // lineEndColumn keeps the 5 and column drops to 0.
    if (positionMarking) {
        ++column;
        if (ch == LineFeed) {
            lineEndColumn = column;
            ++line;
            runState.currentLine = line;
            column = 0;
        }
    } else if (ch == LineFeed && includedFile >= 0 && position > includedCounted) {
        // The next line starts in the work file after this line feed.
        includedCounted = position;
        ++includedLine;
        noteStretch(*runState.includedText,
                    {runState.workStream->tell() + 1, includedFile, includedLine, 1, false});
    }
    return ch;
}

// Looks at the current byte without moving. In an argument, a place past the buffer reads as 0,
// which readNext takes as the argument's end.
int SourceReader::frameByte(const MacroFrame& frame) const {
    if (frame.inArgument) {
        return frame.argumentPosition < ArgumentTextSize
                   ? frame.argumentText[frame.argumentPosition]
                   : 0;
    }
    // The end of a text without its own ';' reads as one.
    if (frame.textPosition >= frame.textLength || frame.textPointer == nullptr) {
        return MacroTextEnd;
    }
    return *frame.textPointer;
}

void SourceReader::moveInText(MacroFrame& frame, int delta) {
    const int oldPosition = frame.textPosition;
    int newPosition = oldPosition + delta;
    if (newPosition < 0) {
        newPosition = 0;
    }
    frame.textPosition = static_cast<std::uint16_t>(newPosition);
    // At or past the end there is no byte to point at. The null pointer also forces a fresh lookup
    // when a later step goes back into the text.
    if (newPosition >= frame.textLength || runState.macroTable == nullptr) {
        frame.textPointer = nullptr;
        return;
    }
    const int blockSize = runState.macroTable->textBlockSize();
    // The pointer may be shifted only while both places lie in one storage block. With blocks of
    // 100 bytes, 98 to 99 is a shift, but 99 to 100 needs a new address.
    if (frame.textPointer != nullptr && oldPosition < frame.textLength &&
        oldPosition / blockSize == newPosition / blockSize) {
        frame.textPointer += newPosition - oldPosition;
    } else {
        frame.textPointer = runState.macroTable->macroTextAddress(frame.macroNumber, newPosition);
    }
}

// Loops until there is a byte to hand out: the end of an argument or of a macro text changes the
// source being read and goes round again, so callers see one unbroken stream.
int SourceReader::readNext() {
    int result = 0;
    for (;;) {
        if (frameIndex < 0) {
            result = readFromFile();
            break;
        }
        MacroFrame& frame = frames[frameIndex];
        const int ch = frameByte(frame);
        // textPosition was moved past the reference before the argument was entered, so reading
        // resumes right after it.
        if (frame.inArgument && ch == 0) {
            frame.inArgument = false;
            continue;
        }
        if (!readingArgumentNumber) {
            if (ch == MacroTextEnd) {
                popMacro();
                continue;
            }
            // A backslash with a number, plain or in parentheses, stands for an argument. The
            // parentheses let a digit follow: \(1)0 is argument 1 and then a 0, while \10 is
            // argument 10. Without a number the backslash is handed out as an ordinary byte.
            if (ch == '\\') {
                skip(1);
                if (frame.inArgument) {
                    result = ch;
                    break;
                }
                bool parenthesised = false;
                int next = frameByte(frame);
                if (next == '(') {
                    skip(1);
                    if (!isAsciiDigit(frameByte(frame))) {
                        // Back onto the parenthesis, so that it is the next byte read after the
                        // backslash.
                        skip(-1);
                        result = ch;
                        break;
                    }
                    parenthesised = true;
                    next = frameByte(frame);
                }
                if (!isAsciiDigit(next)) {
                    result = ch;
                    break;
                }
                // readNumber reads through this same reader. In a text ending in \1; the semicolon
                // after the digit would otherwise close the frame whose argument is about to be
                // read.
                readingArgumentNumber = true;
                const int number = readNumber(*this);
                if (parenthesised) {
                    accept(*this, ')');
                }
                readingArgumentNumber = false;
                if (number >= 1 && number <= MaxMacroArguments) {
                    frame.inArgument = true;
                    frame.argumentPosition = frame.argumentStart[number - 1];
                    continue;
                }
                // The low byte of the number takes the reference's place: 33 gives 33, and 300
                // gives 44.
                reportError(ErrorCode::MacroParameterOutOfRange);
                result = number & 0xFF;
                break;
            }
        }
        skip(1);
        result = ch;
        break;
    }
    lastWasLeadByte = isLeadByte(result);
    return result;
}

// Moves the read position by delta, mostly to give back bytes just read. A step back inside a
// frame stops at the start of its argument or text and does not return to a frame already closed.
void SourceReader::skip(std::int16_t delta) {
    if (frameIndex >= 0) {
        MacroFrame& frame = frames[frameIndex];
        if (frame.inArgument) {
            const int moved = frame.argumentPosition + delta;
            frame.argumentPosition = static_cast<std::uint16_t>(moved < 0 ? 0 : moved);
        } else {
            moveInText(frame, delta);
        }
        return;
    }
    // Reading the end did not move the position, so there is nothing to give back.
    if (atEnd && position >= length) {
        return;
    }
    // Forward steps are not searched for line feeds: they add to the column and leave the line as
    // it is.
    if (!positionMarking || delta >= 0) {
        position += delta;
        if (positionMarking) {
            column += delta;
        }
        return;
    }
    // Stepping back over a line feed gives its line back, so that reading it
    // again does not count it twice.
    for (int step = delta; step < 0; ++step) {
        --position;
        if (position >= 0 && position < length && FileStream::readAt(position) == LineFeed) {
            --line;
            runState.currentLine = line;
            // Puts the column just before the line feed: if it was read as column 5, column
            // becomes 4 and reading it again gives 5.
            column = lineEndColumn - 1;
        } else {
            --column;
        }
    }
}

void SourceReader::writeWork(int byte) {
    if (runState.workStream != nullptr) {
        runState.workStream->writeNextInPage(byte);
    }
}

// Any marker has to go out before the byte it describes. It carries the column before that byte,
// as pass 2 adds one on reading: for a byte in column 5 the marker says 4.
int SourceReader::copyNext() {
    const int ch = readNext();
    if (ch == LineFeed) {
        writeLineEnd();
    } else if (ch >= FirstTextByte) {
        if (positionMarking) {
            if (leftOut != LeftOut::Nothing) {
                markAfterLeftOut(column - 1);
            }
            if (column >= TempStream::WideColumnFrom && !wideColumnMarked) {
                writeWideColumnMarker(column - 1);
            }
        } else if (leftOut != LeftOut::Nothing) {
            noteIncludedColumn(position - includedCounted);
        }
        writeWork(ch);
    } else if (leftOut == LeftOut::Nothing) {
        // Pass 2 counts the columns of the bytes it reads: the next byte
        // copied says where it stands.
        noteLeftOut(LeftOut::Bytes);
    }
    return ch;
}

void SourceReader::noteLeftOut(LeftOut what) {
    if (positionMarking || (frameIndex < 0 && includedFile >= 0)) {
        // Relies on the order of the enum: a dropped byte after a left-out statement must not turn
        // Statement back into Bytes.
        leftOut = std::max(leftOut, what);
    }
}

void SourceReader::noteStatementLeftOut() {
    noteLeftOut(LeftOut::Statement);
}

void SourceReader::markAfterLeftOut(std::int32_t at) {
    // Only a statement left out can have taken line feeds with it; pass 2
    // reads a line end between statements as a blank.
    if (leftOut == LeftOut::Statement && line != markedLine) {
        writeLineEnd();
    }
    writeColumnMarkerAt(at);
}

void SourceReader::noteIncludedColumn(std::int32_t at) {
    leftOut = LeftOut::Nothing;
    if (frameIndex < 0 && includedFile >= 0 && runState.includedText != nullptr &&
        runState.workStream != nullptr) {
        noteStretch(*runState.includedText,
                    {runState.workStream->tell(), includedFile, includedLine, at, false});
    }
}

// A result of 0 means that nothing was read or written, and the caller has to go on with copyNext.
int SourceReader::copyPlainRun(const std::array<bool, 256>& stop) {
    if (frameIndex >= 0 || atEnd || runState.workStream == nullptr) {
        return 0;
    }
    const std::uint8_t* bytes = nullptr;
    const std::int32_t available = readableInPage(bytes);
    std::int32_t count = 0;
    // The run is added to the column as a whole and the line is not touched, which is right only
    // because stop ends it before a line feed.
    while (count < available && !stop[bytes[count]]) {
        ++count;
    }
    if (count == 0) {
        return 0;
    }
    // No byte of the run has been read yet, so column is already the value that copyNext gets as
    // column - 1; for the same reason the included column below needs + 1.
    if (positionMarking && leftOut != LeftOut::Nothing) {
        markAfterLeftOut(column);
    } else if (leftOut != LeftOut::Nothing) {
        noteIncludedColumn(position - includedCounted + 1);
    }
    // Tests the run's end but marks its start: a run that crosses the limit is counted in full
    // from its first byte.
    if (positionMarking && column + count >= TempStream::WideColumnFrom && !wideColumnMarked) {
        writeWideColumnMarker(column);
    }
    position += count;
    if (positionMarking) {
        column += count;
    }
    // Leaves the flag as readNext would have left it after the run's last byte.
    lastWasLeadByte = isLeadByte(bytes[count - 1]);
    runState.workStream->writeInPage(bytes, count);
    return count;
}

int SourceReader::copyNextNonBlank() {
    int ch = copyNext();
    while (isBlank(ch)) {
        ch = copyNext();
    }
    return ch;
}

// The byte looked for is copied too. The result differs from ch when the input ended first; the
// end of a macro text alone does not stop the copying.
int SourceReader::copyUntil(int ch) {
    int last = copyNext();
    while (last != ch && !atInputEnd()) {
        last = copyNext();
    }
    return last;
}

void SourceReader::writeLineEnd() {
    if (positionMarking) {
        // The offset of the line's start: the read position after a line
        // feed, and also right for a line end written in the middle of a
        // line (after a label), where pass 2 adds the column to it.
        const std::uint32_t offset = static_cast<std::uint32_t>(position - column);
        // The marker itself has room for three offset bytes, so the fourth goes ahead of it:
        // offset 0x01020304 is written as 01 after an OffsetMarker, then 04 03 02 in the marker.
        if (offset >> 24 != 0) {
            writeWork(TempStream::OffsetMarker);
            writeWork(offset >> 24);
        }
        const std::uint8_t marker[] = {TempStream::LineMarker,
                                       static_cast<std::uint8_t>(line & 0xFF),
                                       static_cast<std::uint8_t>(line >> 8),
                                       static_cast<std::uint8_t>(offset & 0xFF),
                                       static_cast<std::uint8_t>((offset >> 8) & 0xFF),
                                       static_cast<std::uint8_t>((offset >> 16) & 0xFF),
                                       '\r',
                                       LineFeed};
        if (runState.workStream != nullptr) {
            runState.workStream->writeInPage(marker, static_cast<int>(sizeof marker));
        }
        wideColumnMarked = false;
        leftOut = LeftOut::Nothing;
        markedLine = line;
        return;
    }
    // Without marking, a bare line feed goes out, and the line number in pass 2 stays where it
    // was.
    writeWork(LineFeed);
}

void SourceReader::writeColumnMarker() {
    if (!positionMarking) {
        return;
    }
    writeColumnMarkerAt(column);
}

void SourceReader::writeColumnMarkerAt(std::int32_t at) {
    leftOut = LeftOut::Nothing;
    if (at >= TempStream::WideColumnFrom) {
        writeWideColumnMarker(at);
        return;
    }
    const auto value = static_cast<std::uint16_t>(at);
    writeWork(TempStream::ColumnMarker);
    writeWork(value & 0xFF);
    writeWork(value >> 8);
    wideColumnMarked = false;
}

// The high bytes go first, highest leading, because pass 2 shifts them into a prefix. The
// OffsetMarker before the third byte is written even when that byte is 0, since its presence makes
// pass 2 read the column as wide: 40000 is 0x9C40, which as a signed 16-bit value would be -25536.
void SourceReader::writeWideColumnMarker(std::int32_t at) {
    const auto value = static_cast<std::uint32_t>(at);
    if (value >> 24 != 0) {
        writeWork(TempStream::OffsetMarker);
        writeWork(value >> 24);
    }
    writeWork(TempStream::OffsetMarker);
    writeWork((value >> 16) & 0xFF);
    writeWork(TempStream::ColumnMarker);
    writeWork(value & 0xFF);
    writeWork((value >> 8) & 0xFF);
    wideColumnMarked = true;
    leftOut = LeftOut::Nothing;
}

void SourceReader::setPositionMarking(bool on) {
    fileMarking = on;
    // Inside a macro the choice is only remembered; popMacro applies it when the last frame ends.
    if (frameIndex < 0) {
        positionMarking = on;
    }
}

bool SourceReader::pushMacro(int number, int nesting) {
    const MacroTexts* table = runState.macroTable;
    if (table == nullptr) {
        reportError(ErrorCode::MacroUndefined);
        return false;
    }
    const std::uint8_t* address = table->macroTextAddress(number, 0);
    if (!table->isDefined(number)) {
        return false;
    }
    if (nesting <= 0) {
        nesting = currentNesting() + 1;
    }
    // Two limits: the depth of the expansions, which keeps growing when a text ends with a call
    // and its frame is reused, and the 16 slots. Depth 16 is still allowed, 17 is refused.
    if (nesting > MaxMacroFrames || frameIndex + 1 >= MaxMacroFrames) {
        reportError(ErrorCode::NestingTooDeep);
        return false;
    }
    // Only the outermost macro has a place in the file. This must happen before frameIndex goes
    // up, as markMacroUse does nothing inside a frame.
    if (frameIndex < 0 && runState.includedText != nullptr && runState.workStream != nullptr) {
        // The macro's text, however long, stands where it is used.
        if (macroUseLine == 0) {
            markMacroUse();
        }
        noteStretch(*runState.includedText, {runState.workStream->tell(), includedFile,
                                             macroUseLine, macroUseColumn, true});
        macroUseLine = 0;
    }
    ++frameIndex;
    positionMarking = false;
    MacroFrame& frame = frames[frameIndex];
    frame.macroNumber = static_cast<std::int16_t>(number);
    frame.textPosition = 0;
    frame.textPointer = address;
    frame.textLength = table->textLength(number);
    frame.argumentText = argumentTexts[static_cast<std::size_t>(frameIndex)];
    // The slot may hold text from an earlier expansion. A 0 in the first byte with every start at
    // 0 makes each argument expand to nothing until the arguments are stored.
    frame.argumentText[0] = 0;
    frame.argumentStart.fill(0);
    frame.inArgument = false;
    frame.argumentPosition = 0;
    frame.nesting = static_cast<std::int16_t>(nesting);
    return true;
}

void SourceReader::markMacroUse() {
    if (frameIndex >= 0 || runState.includedText == nullptr) {
        return;
    }
    macroUseLine = includedFile >= 0 ? includedLine : line;
    macroUseColumn = includedFile >= 0 ? position - includedCounted : column;
}

void SourceReader::popMacro() {
    if (frameIndex < 0) {
        return;
    }
    --frameIndex;
    if (frameIndex < 0) {
        // Marking must be back on before writeColumnMarker, which otherwise writes nothing. Pass 2
        // has counted the macro's bytes as columns, and the marker returns it to the column after
        // the use.
        positionMarking = fileMarking;
        if (runState.includedText != nullptr && runState.workStream != nullptr) {
            noteStretch(*runState.includedText,
                        {runState.workStream->tell(), includedFile, includedLine,
                         position - includedCounted + 1, false});
        }
        writeColumnMarker();
    }
}

void SourceReader::popAllMacros() {
    while (frameIndex >= 0) {
        popMacro();
    }
}

void SourceReader::skipByteOrderMark() {
    constexpr std::array<int, 3> Mark = {0xEF, 0xBB, 0xBF};
    if (frameIndex >= 0 || position != 0 || length < static_cast<std::int32_t>(Mark.size())) {
        return;
    }
    for (std::size_t i = 0; i < Mark.size(); ++i) {
        // Only looks ahead, so a file that merely begins like the mark keeps all its bytes.
        if (FileStream::readAt(static_cast<std::int32_t>(i)) != Mark[i]) {
            return;
        }
    }
    // Read through readNext, so that the column counts the three bytes and
    // every later offset stays the byte's place in the file.
    for (std::size_t i = 0; i < Mark.size(); ++i) {
        readNext();
    }
}
