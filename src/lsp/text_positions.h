// Places in a document: byte offsets as the scanners see them, lines and
// characters as the protocol counts them (in UTF-16 units unless the client
// agreed to UTF-8).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

enum class PositionEncoding { Utf16, Utf8 };

struct TextPosition {
    int line = 0;
    int character = 0;
};

class LineIndex {
  public:
    explicit LineIndex(std::string_view text);
    TextPosition positionOf(std::size_t offset, PositionEncoding encoding) const;
    // A position past its line's end is the line's end; past the last line,
    // the text's end.
    std::size_t offsetOf(TextPosition position, PositionEncoding encoding) const;
    // The byte offset where a line (numbered from 0) starts, or the text's
    // end.
    std::size_t lineStart(int line) const;

  private:
    std::string_view text;
    std::vector<std::size_t> starts;
};
