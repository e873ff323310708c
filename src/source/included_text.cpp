// Where the text of included files and of macros lies in the work file.
#include "source/included_text.h"

#include <algorithm>
#include <iterator>

// The number is an index into files, which only grows here, so numbers given earlier stay valid.
// Names are compared exactly: two spellings of one file get two numbers.
std::int32_t includedFileNumber(IncludedText& text, const std::string& name) {
    const auto found = std::find(text.files.begin(), text.files.end(), name);
    if (found != text.files.end()) {
        return static_cast<std::int32_t>(found - text.files.begin());
    }
    text.files.push_back(name);
    return static_cast<std::int32_t>(text.files.size() - 1);
}

void noteStretch(IncludedText& text, const IncludedText::Stretch& stretch) {
    // Keeps the starts strictly increasing, as the binary search in findPlace needs. With the last
    // start at 500, a stretch at 500 or 498 takes over that entry and starts at 500.
    if (!text.stretches.empty() && text.stretches.back().workPosition >= stretch.workPosition) {
        const std::int32_t start = text.stretches.back().workPosition;
        text.stretches.back() = stretch;
        text.stretches.back().workPosition = start;
        return;
    }
    text.stretches.push_back(stretch);
}

bool findPlace(const IncludedText& text, std::int32_t workPosition, PlaceInSource& place) {
    const auto after = std::upper_bound(text.stretches.begin(), text.stretches.end(), workPosition,
                                        [](std::int32_t position, const IncludedText::Stretch& s) {
                                            return position < s.workPosition;
                                        });
    if (after == text.stretches.begin()) {
        return false;
    }
    const IncludedText::Stretch& s = *std::prev(after);
    if (s.file < 0 && !s.pinned) {
        return false;
    }
    place.file = s.file;
    place.line = s.line;
    // In a stretch from 100 with column 5, byte 103 is at column 8, or at 5 when pinned. The line
    // never advances, so a new line needs its own stretch.
    place.column = s.pinned ? s.column : s.column + (workPosition - s.workPosition);
    return true;
}
