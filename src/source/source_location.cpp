// Shows where in the MML source the problem being reported lies: the file name
// with the line number and the source line with the offending text highlighted.
#include "source/source_location.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/console_colour.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "core/source_excerpt.h"
#include "platform/file_system.h"
#include "source/file_stream.h"
#include "source/included_text.h"
#include "source/lexical.h"
#include "source/source_reader.h"

namespace {

constexpr int ExcerptLimit = 79;
constexpr int Escape = 0x1B;

struct Excerpt {
    std::int32_t errorPosition = 0;
    std::int32_t highlightStart = 0;
    std::int32_t lineStart = 0;
};

// Reads backwards from the error position: blanks before the offending token
// (line ends included) still belong to the highlight, so an error found right
// after a line end points at the line just finished.
Excerpt findExcerpt(SourceReader& reader, std::int32_t errorPosition) {
    if (errorPosition >= reader.length) {
        errorPosition = reader.length - 1;
    }
    if (errorPosition < 0) {
        errorPosition = 0;
    }
    Excerpt e;
    e.errorPosition = errorPosition;
    e.highlightStart = errorPosition;
    std::int32_t at = errorPosition;
    bool metNonBlank = false;
    bool endedAtLineFeed = false;
    for (int count = 1;; ++count) {
        int ch = reader.readAt(at);
        if (!metNonBlank) {
            e.highlightStart = at;
            metNonBlank = !isBlank(ch);
        } else if (ch == '\n') {
            endedAtLineFeed = true;
            break;
        }
        if (count >= ExcerptLimit || at == 0) {
            break;
        }
        --at;
    }
    e.lineStart = endedAtLineFeed ? at + 1 : at;
    return e;
}

// The marker line under the excerpt for a console without colour: '^' under
// the first highlighted byte and '~' under the rest of the highlight on that
// line. Tabs are copied so the marks line up; the bytes after the first of a
// UTF-8 character take no place of their own, and the wide characters of
// three bytes and more take two.
std::string markerLine(SourceReader& reader, const Excerpt& e, std::int32_t excerptEnd) {
    std::string line;
    const auto width = [](int ch) { return (ch & 0xC0) == 0x80 ? 0 : ch >= 0xE0 ? 2 : 1; };
    for (std::int32_t p = e.lineStart; p < e.highlightStart; ++p) {
        const int ch = reader.readAt(p);
        line.append(ch == '\t' ? "\t" : std::string(static_cast<std::size_t>(width(ch)), ' '));
    }
    char mark = '^';
    for (std::int32_t p = e.highlightStart; p <= e.errorPosition && p < excerptEnd; ++p) {
        const int ch = reader.readAt(p);
        if (ch == '\n' || ch == '\r') {
            break;
        }
        for (int w = width(ch); w > 0; --w) {
            line += mark;
            mark = '~';
        }
    }
    if (mark == '^') {
        line += mark;  // the highlight begins at the line end itself
    }
    return line + '\n';
}

std::string excerptText(SourceReader& reader, const Excerpt& e) {
    std::string text;
    bool highlighting = false;
    bool endedWithLineFeed = false;
    std::int32_t end = e.lineStart;  // one past the last byte looked at
    for (std::int32_t p = e.lineStart; p < e.lineStart + ExcerptLimit && p < reader.length; ++p) {
        end = p + 1;
        int ch = reader.readAt(p);
        if (p == e.highlightStart) {
            text += colourSequence(colour::Highlight);
            highlighting = true;
        }
        if (p == e.errorPosition + 1 && highlighting) {
            text += colourSequence(colour::Reset);
            highlighting = false;
        }
        if (ch == '\r' || ch == Escape) {
            continue;
        }
        text += static_cast<char>(ch);
        if (ch == '\n') {
            endedWithLineFeed = true;
            break;
        }
    }
    if (!endedWithLineFeed) {
        text += '\n';
    }
    // Without colour the place would be lost: a marker line shows it.
    if (*colourSequence(colour::Highlight) == '\0' && e.highlightStart < end) {
        text += markerLine(reader, e, end);
    }
    if (highlighting) {
        text += colourSequence(colour::Reset);
    }
    return text;
}

// The column, the length and the line as written, for the tools: counted
// from the true start of the highlighted line, however far back it lies.
void placeHighlight(SourceReader& reader, const Excerpt& e, ReportPlace& place) {
    SourceReader::ReportLine& line = reader.reportLine;
    if (line.handle != reader.handle || line.lineFeed < 0 || e.highlightStart < line.start ||
        e.highlightStart > line.lineFeed) {
        std::int32_t start = e.highlightStart;
        while (start > 0 && reader.readAt(start - 1) != '\n') {
            --start;
        }
        std::int32_t lineFeed = start;
        while (lineFeed < reader.length && reader.readAt(lineFeed) != '\n') {
            ++lineFeed;
        }
        std::int32_t end = lineFeed;
        if (end > start && reader.readAt(end - 1) == '\r') {
            --end;
        }
        line.handle = reader.handle;
        line.start = start;
        line.lineFeed = lineFeed;
        line.end = end;
        line.text.clear();
        line.text.reserve(static_cast<std::size_t>(end - start));
        for (std::int32_t p = start; p < end; ++p) {
            line.text += static_cast<char>(reader.readAt(p));
        }
    }
    place.column = e.highlightStart - line.start + 1;
    place.length = std::max(0, std::min(e.errorPosition + 1, line.end) - e.highlightStart);
    setPlaceSource(place, line.text);
}

// The line of the highlight, counted back from a position whose line is
// known. In pass 2 the work stream may already have read the marker of the
// next line (a number is only known to end at the character after it), while
// the text shown is the line just finished; in pass 1 the reader counts a
// line feed as soon as it has read it. The line feeds between the highlight
// and the known position are taken off, so the heading names the line it
// shows.
std::int32_t lineBefore(SourceReader& reader, std::int32_t from, std::int32_t knownAt,
                        std::int32_t knownLine) {
    std::int32_t line = knownLine;
    for (std::int32_t p = from; p < knownAt && p < reader.length; ++p) {
        if (reader.readAt(p) == '\n' && line > 1) {
            --line;
        }
    }
    return line;
}

// The whole text of the file a stretch of the work file came from: the main
// file through its reader, an included one read again by the name it was
// found under (not when that is no regular file any more: a FIFO would wait
// for a writer, and its bytes have gone).
bool readWholeText(const IncludedText& included, std::int32_t file, SourceReader* reader,
                   std::string& text) {
    text.clear();
    if (file < 0) {
        if (reader == nullptr) {
            return false;
        }
        text.reserve(static_cast<std::size_t>(std::max(reader->length, 0)));
        for (std::int32_t p = 0; p < reader->length; ++p) {
            text += static_cast<char>(reader->readAt(p));
        }
        return true;
    }
    const std::string& name = included.files[static_cast<std::size_t>(file)];
    if (!platform::isRegularFileExactly(name)) {
        return false;
    }
    const platform::FileHandle handle = platform::openForReading(name);
    if (handle == platform::InvalidHandle) {
        return false;
    }
    const std::int64_t size = platform::fileSize(handle);
    bool read = size >= 0 && size <= MaxStreamLength;
    if (read) {
        text.resize(static_cast<std::size_t>(size));
        long done = 0;
        while (read && done < static_cast<long>(size)) {
            const long got =
                platform::readFile(handle, text.data() + done, static_cast<long>(size) - done);
            read = got > 0;
            done += std::max(got, 0L);
        }
    }
    platform::closeFile(handle);
    return read;
}

// The file's text with its line starts, read when the last report pointed
// into another file (or into none yet); null when it cannot be read.
const IncludedText::ReportedFile* reportedFile(IncludedText& included, std::int32_t file,
                                               SourceReader* reader) {
    IncludedText::ReportedFile& reported = included.reported;
    if (reported.file != file) {
        reported.file = file;
        reported.read = readWholeText(included, file, reader, reported.text);
        reported.lineStarts.assign(1, 0);
        for (std::size_t p = 0; reported.read && p < reported.text.size(); ++p) {
            if (reported.text[p] == '\n') {
                reported.lineStarts.push_back(static_cast<std::int32_t>(p + 1));
            }
        }
    }
    return reported.read && !reported.text.empty() ? &reported : nullptr;
}

// A report in text that pass 1 copied from an included file (or in a
// macro's text, which stands where the macro is used) names that file, with
// the line and the column there and the line as written there. The main
// file's markers only tell the main file's last marked line, so the console
// display keeps that heading as it always has; this place is for the tools'
// formats, which an editor follows to the file.
void placeInIncludedText(IncludedText& included, std::int32_t workPosition, SourceReader* reader,
                         ReportPlace& place) {
    PlaceInSource found;
    if (!findPlace(included, workPosition, found) || found.line <= 0) {
        return;
    }
    const IncludedText::ReportedFile* whole = reportedFile(included, found.file, reader);
    if (whole == nullptr) {
        return;
    }
    const std::string& text = whole->text;
    const std::vector<std::int32_t>& lineStarts = whole->lineStarts;
    const auto size = static_cast<std::int32_t>(text.size());
    // A line past the last one stands at the text's end.
    const auto lineIndex = static_cast<std::size_t>(found.line - 1);
    const std::int32_t lineStart = lineIndex < lineStarts.size() ? lineStarts[lineIndex] : size;
    const std::int32_t errorPosition =
        std::clamp(lineStart + std::max(found.column, 1) - 1, 0, size - 1);
    // As the console's excerpt does: the blanks before the offending token,
    // line ends included, belong to it, so the place is the token's last
    // byte.
    std::int32_t highlightStart = errorPosition;
    for (int count = 1;
         count < ExcerptLimit && highlightStart > 0 &&
         isBlank(static_cast<unsigned char>(text[static_cast<std::size_t>(highlightStart)]));
         ++count) {
        --highlightStart;
    }
    // The line that holds the highlight: the number of line starts up to it.
    const auto line = static_cast<std::int32_t>(
        std::upper_bound(lineStarts.begin(), lineStarts.end(), highlightStart) -
        lineStarts.begin());
    const std::int32_t start = lineStarts[static_cast<std::size_t>(line - 1)];
    std::int32_t end = static_cast<std::size_t>(line) < lineStarts.size()
                           ? lineStarts[static_cast<std::size_t>(line)] - 1
                           : size;
    if (end > start && text[static_cast<std::size_t>(end - 1)] == '\r') {
        --end;
    }
    if (found.file >= 0) {
        place.file = included.files[static_cast<std::size_t>(found.file)];
    }
    place.line = line;
    place.column = highlightStart - start + 1;
    place.length = std::max(1, std::min(errorPosition + 1, end) - highlightStart);
    setPlaceSource(place, std::string_view(text).substr(static_cast<std::size_t>(start),
                                                        static_cast<std::size_t>(end - start)));
}

}  // namespace

bool identifySourceReportPlace(ReportPlaceIdentity& identity) {
    if (runState.passNumber != 2 || runState.workStream == nullptr) {
        return false;
    }
    const TempStream& work = *runState.workStream;
    identity = {runState.passNumber, runState.currentLine, work.lineOffset, work.sourceColumn()};
    return true;
}

ReportPlace locateSourceReport() {
    ReportPlace place;
    if (runState.passNumber == 0) {
        return place;
    }
    SourceReader* reader = runState.sourceReader;
    const bool inPassOne = runState.passNumber == 1;
    bool otherFile = false;
    std::int16_t savedFrame = -1;
    std::int32_t errorPosition = 0;

    if (inPassOne) {
        if (reader != nullptr) {
            otherFile = !equalIgnoringAsciiCase(reader->name, settings().sourceName);
            // Reads must reach the file, not the macro text being expanded.
            savedFrame = reader->frameIndex;
            reader->frameIndex = -1;
            errorPosition = reader->position - 1;
        }
    } else if (runState.workStream != nullptr) {
        const TempStream& work = *runState.workStream;
        const std::int32_t column = work.sourceColumn();
        errorPosition = work.lineOffset + column - 1;
        // Before the first character of a line the column counts back over
        // the "\r\n" the work file holds at every line end; a source whose
        // lines end with a bare line feed has one byte fewer there.
        if (column < 0 && reader != nullptr && work.lineOffset >= 2 &&
            reader->readAt(work.lineOffset - 2) != '\r') {
            ++errorPosition;
        }
    }

    std::int32_t shownLine = runState.currentLine;
    place.file = settings().sourceName;
    place.line = shownLine;
    const bool showExcerpt = reader != nullptr && !otherFile && reader->length > 0;
    Excerpt excerpt;
    if (showExcerpt) {
        excerpt = findExcerpt(*reader, errorPosition);
        if (!inPassOne && runState.workStream != nullptr) {
            shownLine = lineBefore(*reader, excerpt.highlightStart, runState.workStream->lineOffset,
                                   shownLine);
            place.line = shownLine;
        } else {
            // The heading keeps the reader's count, as it always has.
            place.line = lineBefore(*reader, excerpt.highlightStart, reader->position, shownLine);
        }
        placeHighlight(*reader, excerpt, place);
    }
    place.display = "\n" + settings().sourceName + "(" + std::to_string(shownLine) + ")\n";
    if (showExcerpt) {
        place.display += excerptText(*reader, excerpt);
    } else if (reader != nullptr && !otherFile) {
        place.display += '\n';
    }
    if (inPassOne && reader != nullptr) {
        reader->frameIndex = savedFrame;
    }
    if (!inPassOne && runState.workStream != nullptr && runState.includedText != nullptr &&
        settings().messageFormat != MessageFormat::Console) {
        placeInIncludedText(*runState.includedText, runState.workStream->tell() - 1, reader, place);
    }
    return place;
}

ReportPlace locateSourceRange(std::int32_t start, std::int32_t length, std::int32_t line) {
    ReportPlace place;
    place.file = settings().sourceName;
    SourceReader* reader = runState.sourceReader;
    if (reader == nullptr || reader->length <= 0) {
        return place;
    }
    Excerpt e;
    e.highlightStart = std::clamp(start, 0, reader->length - 1);
    e.errorPosition =
        std::clamp(start + std::max(length, 1) - 1, e.highlightStart, reader->length - 1);
    // The excerpt starts at the line's start, or as far back as the console's
    // excerpt ever reaches.
    e.lineStart = e.highlightStart;
    while (e.lineStart > 0 && e.highlightStart - e.lineStart < ExcerptLimit - 1 &&
           reader->readAt(e.lineStart - 1) != '\n') {
        --e.lineStart;
    }
    place.line = line;
    placeHighlight(*reader, e, place);
    place.display = "\n" + settings().sourceName + "(" + std::to_string(place.line) + ")\n" +
                    excerptText(*reader, e);
    return place;
}

ReportPlace locateOutputReport() {
    ReportPlace place;
    place.file = settings().outputName;
    place.display = "\n" + settings().outputName + "\n";
    return place;
}
