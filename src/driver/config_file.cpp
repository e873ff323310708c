// The configuration file "Zarvo.cfg".
#include <array>
#include <string>

#include "core/find_file.h"
#include "driver/options.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace {

constexpr const char* ConfigFileName = "Zarvo.cfg";
constexpr std::size_t ConfigCapacity = 4048;
constexpr std::size_t MaxConfigWords = 63;

bool isConfigBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Reads up to capacity bytes, however the system splits the reads.
long readUpTo(platform::FileHandle handle, char* buffer, long capacity) {
    long total = 0;
    while (total < capacity) {
        long got = platform::readFile(handle, buffer + total, capacity - total);
        if (got <= 0) {
            break;
        }
        total += got;
    }
    return total;
}

}  // namespace

void loadConfigFile(const std::string& programPath) {
    rememberProgramPath(programPath);
    std::string found;
    // Looked for on every run, in the music folder as well: found by its
    // usual spellings without reading the directory.
    int handle = findFile(ConfigFileName, found, OpenMode::Read, NameMatch::CommonSpellings);
    if (handle < 0) {
        return;
    }
    // One byte more than is read, so the last word is always terminated.
    std::array<char, ConfigCapacity + 1> text{};
    long length = readUpTo(handle, text.data(), static_cast<long>(ConfigCapacity));

    // Slot 0 stands for the program name that parseOptions skips.
    std::array<const char*, MaxConfigWords + 1> words{};
    words[0] = ConfigFileName;
    std::size_t wordCount = 1;
    bool inWord = false;
    for (long i = 0; i < length; ++i) {
        if (isConfigBlank(text[static_cast<std::size_t>(i)])) {
            text[static_cast<std::size_t>(i)] = '\0';
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            if (wordCount == words.size()) {
                break;
            }
            words[wordCount++] = &text[static_cast<std::size_t>(i)];
        }
    }
    parseOptions(static_cast<int>(wordCount), words.data());
    platform::closeFile(handle);
}
