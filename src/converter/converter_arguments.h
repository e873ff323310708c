// The converter's command line: options and MIDI-file names are passed
// over, the first two other arguments name the source and the destination.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace converter {

constexpr std::size_t MaxFileNameLength = 255;

struct ConverterArguments {
    std::string sourceName;
    std::string destinationName;
    int fileNameCount = 0;  // counts on to 3 and stops at a third name
};

ConverterArguments readConverterArguments(const std::vector<std::string_view>& arguments);

// The name taken from the current directory: everything through the last
// '/' or backslash is dropped (a backslash that ends a Shift-JIS character
// does not count), ".mml" is appended when no dot remains, and at most
// MaxFileNameLength bytes are kept.
std::string completeFileName(std::string_view argument);

// Equal without regard to ASCII case; the second byte of a Shift-JIS
// character is compared as it stands.
bool sameFileName(std::string_view a, std::string_view b);

}  // namespace converter
