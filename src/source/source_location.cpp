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

// Reads backwards from the error position: blanks before the offending token
// (line ends included) still belong to the highlight, so an error found right
// after a line end points at the line just finished.
void printExcerpt(SourceReader& reader, std::int32_t errorPosition) {
    if (reader.length <= 0) {
        std::putchar('\n');
        return;
    }
    if (errorPosition >= reader.length) {
        errorPosition = reader.length - 1;
    }
    if (errorPosition < 0) {
        errorPosition = 0;
    }

    std::int32_t highlightStart = errorPosition;
    std::int32_t at = errorPosition;
    bool metNonBlank = false;
    bool endedAtLineFeed = false;
    for (int count = 1;; ++count) {
        int ch = reader.readAt(at);
        if (!metNonBlank) {
            highlightStart = at;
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
    std::int32_t lineStart = endedAtLineFeed ? at + 1 : at;

    bool highlighting = false;
    bool endedWithLineFeed = false;
    for (std::int32_t p = lineStart; p < lineStart + ExcerptLimit && p < reader.length; ++p) {
        int ch = reader.readAt(p);
        if (p == highlightStart) {
            std::fputs(colourSequence(colour::Highlight), stdout);
            highlighting = true;
        }
        if (p == errorPosition + 1 && highlighting) {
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
        errorPosition = runSettings.workStream->lineOffset + runSettings.workStream->column - 1;
    }

    std::printf("\n%s(%ld)\n", runSettings.sourceName.c_str(),
                static_cast<long>(runSettings.currentLine));
    if (reader != nullptr && !otherFile) {
        printExcerpt(*reader, errorPosition);
    }
    if (inPassOne && reader != nullptr) {
        reader->frameIndex = savedFrame;
    }
}
