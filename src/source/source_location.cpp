// Shows where in the MML source the problem being reported lies: the file name
// with the line number and the source line with the offending text highlighted.
#include "source/source_location.h"

#include <cstdio>
#include <string>

#include "core/console_colour.h"
#include "core/run_settings.h"
#include "source/file_stream.h"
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

void printExcerpt(SourceReader& reader, const Excerpt& e) {
    bool highlighting = false;
    bool endedWithLineFeed = false;
    for (std::int32_t p = e.lineStart; p < e.lineStart + ExcerptLimit && p < reader.length; ++p) {
        int ch = reader.readAt(p);
        if (p == e.highlightStart) {
            std::fputs(colourSequence(colour::Highlight), stdout);
            highlighting = true;
        }
        if (p == e.errorPosition + 1 && highlighting) {
            std::fputs(colourSequence(colour::Reset), stdout);
            highlighting = false;
        }
        if (ch == '\r' || ch == Escape) {
            continue;
        }
        std::putchar(ch);
        if (ch == '\n') {
            endedWithLineFeed = true;
            break;
        }
    }
    if (!endedWithLineFeed) {
        std::putchar('\n');
    }
    if (highlighting) {
        std::fputs(colourSequence(colour::Reset), stdout);
    }
}

// In pass 2 the work stream may already have read the marker of the next line
// (a number is only known to end at the character after it), while the text
// shown is the line just finished: the heading counts back the line feeds
// between the highlighted text and the start of the current line, so it names
// the line it shows.
std::int32_t lineOfHighlight(SourceReader& reader, const Excerpt& e, std::int32_t currentLine,
                             std::int32_t currentLineStart) {
    std::int32_t line = currentLine;
    for (std::int32_t p = e.highlightStart; p < currentLineStart && p < reader.length; ++p) {
        if (reader.readAt(p) == '\n' && line > 1) {
            --line;
        }
    }
    return line;
}

}  // namespace

void showSourceLocation() {
    if (runSettings.passNumber == 0) {
        return;
    }
    SourceReader* reader = runSettings.sourceReader;
    const bool inPassOne = runSettings.passNumber == 1;
    bool otherFile = false;
    std::int16_t savedFrame = -1;
    std::int32_t errorPosition = 0;

    if (inPassOne) {
        if (reader != nullptr) {
            otherFile = !equalIgnoringAsciiCase(reader->name, runSettings.sourceName);
            // Reads must reach the file, not the macro text being expanded.
            savedFrame = reader->frameIndex;
            reader->frameIndex = -1;
            errorPosition = reader->position - 1;
        }
    } else if (runSettings.workStream != nullptr) {
        const TempStream& work = *runSettings.workStream;
        errorPosition = work.lineOffset + work.column - 1;
        // Before the first character of a line the column counts back over
        // the "\r\n" the work file holds at every line end; a source whose
        // lines end with a bare line feed has one byte fewer there.
        if (work.column < 0 && reader != nullptr && work.lineOffset >= 2 &&
            reader->readAt(work.lineOffset - 2) != '\r') {
            ++errorPosition;
        }
    }

    std::int32_t shownLine = runSettings.currentLine;
    const bool showExcerpt = reader != nullptr && !otherFile && reader->length > 0;
    Excerpt excerpt;
    if (showExcerpt) {
        excerpt = findExcerpt(*reader, errorPosition);
        if (!inPassOne && runSettings.workStream != nullptr) {
            shownLine =
                lineOfHighlight(*reader, excerpt, shownLine, runSettings.workStream->lineOffset);
        }
    }
    std::printf("\n%s(%ld)\n", runSettings.sourceName.c_str(), static_cast<long>(shownLine));
    if (showExcerpt) {
        printExcerpt(*reader, excerpt);
    } else if (reader != nullptr && !otherFile) {
        std::putchar('\n');
    }
    if (inPassOne && reader != nullptr) {
        reader->frameIndex = savedFrame;
    }
}

void showOutputLocation() {
    std::printf("\n%s\n", runSettings.outputName.c_str());
}
