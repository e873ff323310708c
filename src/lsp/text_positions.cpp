// Places in a document: byte offsets and the protocol's lines and characters.
#include "lsp/text_positions.h"

#include <algorithm>

namespace {

// The length of the UTF-8 sequence that starts with this byte (a stray
// continuation byte counts as one character, as an editor shows it).
std::size_t sequenceLength(unsigned char lead) {
    // The tests run from the highest lead byte down, so the first that holds decides: 0xF0 passes
    // all three comparisons but must give 4, while 0xE2 falls through to 3.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// Characters beyond the basic plane take two UTF-16 units.
int utf16Units(std::size_t sequence) {
    return sequence == 4 ? 2 : 1;
}

}  // namespace

// The index keeps a view, not a copy, so the caller's text must outlive it and stay unchanged. The
// entry for offset 0 means even an empty text has one line, which positionOf relies on when it
// subtracts 1. A final newline opens an empty last line: "ab\n" gives starts 0 and 3.
LineIndex::LineIndex(std::string_view documentText) : text(documentText) {
    starts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            starts.push_back(i + 1);
        }
    }
}

std::size_t LineIndex::lineStart(int line) const {
    if (line < 0) {
        return 0;
    }
    return static_cast<std::size_t>(line) < starts.size() ? starts[static_cast<std::size_t>(line)]
                                                          : text.size();
}

TextPosition LineIndex::positionOf(std::size_t offset, PositionEncoding encoding) const {
    offset = std::min(offset, text.size());
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - starts.begin()) - 1;
    const std::size_t start = starts[line];
    if (encoding == PositionEncoding::Utf8) {
        return {static_cast<int>(line), static_cast<int>(offset - start)};
    }
    int units = 0;
    for (std::size_t i = start; i < offset;) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        units += utf16Units(length);
        i += length;
    }
    return {static_cast<int>(line), units};
}

std::size_t LineIndex::offsetOf(TextPosition position, PositionEncoding encoding) const {
    if (position.line < 0) {
        return 0;
    }
    if (static_cast<std::size_t>(position.line) >= starts.size()) {
        return text.size();
    }
    const std::size_t start = starts[static_cast<std::size_t>(position.line)];
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
        end = text.size();
    }
    if (position.character <= 0) {
        return start;
    }
    const auto wanted = static_cast<std::size_t>(position.character);
    if (encoding == PositionEncoding::Utf8) {
        return std::min(start + wanted, end);
    }
    std::size_t units = 0;
    std::size_t i = start;
    // A target inside a character lands after it: character 1 in front of a four-byte sequence
    // adds 2 units and gives start + 4. The cap at end keeps a sequence cut off by the newline
    // from running into the next line.
    while (i < end && units < wanted) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        units += static_cast<std::size_t>(utf16Units(length));
        i = std::min(i + length, end);
    }
    return i;
}
