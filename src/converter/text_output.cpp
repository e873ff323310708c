// The text a translation step writes.
#include "converter/text_output.h"

#include <new>

namespace converter {

namespace {

// Collects written characters in one block and spills it to a string or a file when it is full.
// written counts the bytes before the block and used those in it, so their sum is the text's size.
// writeMemory or writeFile must succeed before put, and finish must run before takeText.
bool haveBuffer(std::unique_ptr<char[]>& buffer) {
    if (!buffer) {
        buffer.reset(new (std::nothrow) char[OutputBlockSize]);
    }
    return buffer != nullptr;
}

}  // namespace

bool TextOutput::writeMemory() {
    handle = platform::InvalidHandle;
    memory.clear();
    used = 0;
    written = 0;
    writeFailed = false;
    return haveBuffer(buffer);
}

bool TextOutput::writeFile(platform::FileHandle file) {
    const bool ready = writeMemory();
    handle = file;
    return ready;
}

void TextOutput::spill() {
    if (handle == platform::InvalidHandle) {
        // truncate may have lowered written below the string's size; the tail taken back has to go
        // before the block is appended.
        memory.resize(written);
        memory.append(buffer.get(), used);
    } else if (!writeFailed) {
        const auto count = static_cast<long>(used);
        writeFailed = platform::writeFileAt(handle, buffer.get(), count,
                                            static_cast<std::int64_t>(written)) != count;
    }
    written += used;
    used = 0;
}

void TextOutput::append(std::string_view text) {
    for (const char ch : text) {
        put(ch);
    }
}

void TextOutput::truncate(std::size_t size) {
    if (size >= written) {
        used = size - written;
        return;
    }
    // Already spilled: the bytes from size on are written again.
    written = size;
    // With written 1000 and used 50, truncate(1020) only sets used to 20, while truncate(900)
    // empties the block and continues at 900.
    used = 0;
}

bool TextOutput::finish() {
    spill();
    if (handle == platform::InvalidHandle) {
        memory.resize(written);
        return true;
    }
    return !writeFailed && platform::setFileSize(handle, static_cast<std::int64_t>(written));
}

std::string TextOutput::takeText() {
    std::string text;
    text.swap(memory);
    return text;
}

}  // namespace converter
