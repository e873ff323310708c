// The converter's command line: options and MIDI-file names are passed
// over, the first two other arguments name the source and the destination.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace converter {

struct ConverterArguments {
    std::string sourceName;
    std::string destinationName;
    int fileNameCount = 0;  // counts on to 3 and stops at a third name
};

ConverterArguments readConverterArguments(const std::vector<std::string_view>& arguments);

// The name taken from the current directory: everything through the last
// '/' or backslash is dropped (a backslash that ends a Shift-JIS character
// does not count), and ".mml" is appended when no dot remains.
std::string completeFileName(std::string_view argument);

// Equal without regard to ASCII case; the second byte of a Shift-JIS
// character is compared as it stands.
bool sameFileName(std::string_view a, std::string_view b);

}  // namespace converter
