// Console output of the converter: standard output, or a string when a test
// wants to see what would have been printed.
#pragma once

#include <string>
#include <string_view>

namespace converter {

struct Console {
    std::string* capture = nullptr;

    void write(std::string_view text) const;
    void writeChar(int ch) const;
    void writeNumber(long value) const;
    void flush() const;
    // Flushes and tells whether everything written so far has arrived.
    bool finish() const;
};

}  // namespace converter
