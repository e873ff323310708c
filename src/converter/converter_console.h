// Console output of the converter: standard output, or a string when a test
// wants to see what would have been printed.
#pragma once

#include <string>
#include <string_view>

#include "converter/converter_messages.h"

namespace converter {

struct Console {
    std::string* capture = nullptr;

    void write(std::string_view text) const;
    void write(const ConverterText& text) const;  // in the run's language
    void writeChar(int ch) const;
    void writeNumber(long value) const;
    void flush() const;
    // Flushes and tells whether everything written so far has arrived.
    bool finish() const;
};

}  // namespace converter
