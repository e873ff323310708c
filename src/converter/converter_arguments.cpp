// The converter's command line and its file names.
#include "converter/converter_arguments.h"

#include <array>

#include "converter/translation_reader.h"

namespace converter {

namespace {

bool isOption(std::string_view argument) {
    return !argument.empty() && (argument[0] == '/' || argument[0] == '-');
}

bool isMidiFileName(std::string_view argument) {
    constexpr std::array<std::string_view, 3> MidiExtensions = {".MID", ".STD", ".MFF"};
    if (argument.size() < 4) {
        return false;
    }
    const std::string_view ending = argument.substr(argument.size() - 4);
    for (std::string_view extension : MidiExtensions) {
        bool equal = true;
        for (std::size_t i = 0; i < 4; ++i) {
            equal = equal && upperAscii(static_cast<unsigned char>(ending[i])) == extension[i];
        }
        if (equal) {
            return true;
        }
    }
    return false;
}

}  // namespace

ConverterArguments readConverterArguments(const std::vector<std::string_view>& arguments) {
    ConverterArguments result;
    for (std::string_view argument : arguments) {
        // No option is defined; they are accepted and have no effect.
        if (isOption(argument) || isMidiFileName(argument)) {
            continue;
        }
        ++result.fileNameCount;
        if (result.fileNameCount == 1) {
            result.sourceName = completeFileName(argument);
        } else if (result.fileNameCount == 2) {
            result.destinationName = completeFileName(argument);
        } else {
            break;
        }
    }
    return result;
}

std::string completeFileName(std::string_view argument) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const int ch = static_cast<unsigned char>(argument[i]);
        // '/' is never the second byte of a Shift-JIS character, and a UTF-8
        // name has bytes that look like lead bytes: '/' always separates.
        if (ch == '/') {
            start = i + 1;
        } else if (isShiftJisLeadByte(ch)) {
            if (i + 1 < argument.size() && argument[i + 1] != '/') {
                ++i;
            }
        } else if (ch == '\\') {
            start = i + 1;
        }
    }
    // Kept whole, however long: a cut name would be some other file's
    // name, while a name too long for the system simply cannot be opened.
    std::string name(argument.substr(start));
    if (name.find('.') == std::string::npos) {
        name += ".mml";
    }
    return name;
}

bool sameFileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int x = static_cast<unsigned char>(a[i]);
        const int y = static_cast<unsigned char>(b[i]);
        if (upperAscii(x) != upperAscii(y)) {
            return false;
        }
        if (isShiftJisLeadByte(x) && i + 1 < a.size()) {
            ++i;
            if (a[i] != b[i]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace converter
