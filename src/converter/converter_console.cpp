// Console output of the converter.
#include "converter/converter_console.h"

#include <cstdio>

#include "core/message_language.h"

namespace converter {

// All text, single characters and numbers included, ends up here and goes either to the capture
// string or to stdout. A failed fwrite is not noticed at once; finish finds it.
void Console::write(std::string_view text) const {
    if (capture != nullptr) {
        capture->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Console::write(const ConverterText& text) const {
    write(inLanguage(text.japanese, text.english));
}

void Console::writeChar(int ch) const {
    const char byte = static_cast<char>(ch);
    write(std::string_view(&byte, 1));
}

void Console::writeNumber(long value) const {
    write(std::to_string(value));
}

void Console::flush() const {
    if (capture == nullptr) {
        std::fflush(stdout);
    }
}

bool Console::finish() const {
    // The stream's error flag stays set after an earlier failed write, even when this last flush
    // succeeds.
    return capture != nullptr || (std::fflush(stdout) == 0 && std::ferror(stdout) == 0);
}

}  // namespace converter
