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

// The name as given, directories and all; ".mml" is appended when its last
// component holds no dot (and is not empty).
std::string completeFileName(std::string_view argument);

// False for a name whose last component is empty, "." or "..": it names a
// directory, never a file to read or write.
bool namesAFile(std::string_view name);

// Equal without regard to ASCII case; the second byte of a Shift-JIS
// character is compared as it stands.
bool sameFileName(std::string_view a, std::string_view b);

}  // namespace converter
