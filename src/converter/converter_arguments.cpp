// The converter's command line and its file names.
#include "converter/converter_arguments.h"

#include <array>

#include "converter/translation_reader.h"
#include "platform/file_system.h"

namespace converter {

namespace {

// No option holds a '/' after its sign, so such a word is a name
// (/home/me/song.mml), as is a word that names an entry of the root
// directory (/song.mml) the way zarvo tells them apart.
bool isOption(std::string_view argument) {
    if (argument.empty() || (argument[0] != '/' && argument[0] != '-')) {
        return false;
    }
    return argument[0] == '-' ||
           (argument.find('/', 1) == std::string_view::npos && !platform::namesRootEntry(argument));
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
    // '/' is never the second byte of a Shift-JIS character, so the last one
    // always starts the final component.
    const std::size_t slash = argument.rfind('/');
    const std::string_view last =
        slash == std::string_view::npos ? argument : argument.substr(slash + 1);
    // Kept whole, however long: a cut name would be some other file's
    // name, while a name too long for the system simply cannot be opened.
    std::string name(argument);
    if (!last.empty() && last.find('.') == std::string_view::npos) {
        name += ".mml";
    }
    return name;
}

bool namesAFile(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return !last.empty() && last != "." && last != "..";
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
