// The file search beside the program.
#include "core/find_file.h"

#include "platform/file_system.h"
#include "platform/path.h"

namespace {

// Empty until rememberProgramPath runs; until then findFile tries only the name as given.
std::string rememberedProgramPath;

int openFound(const std::string& path, OpenMode mode) {
    return mode == OpenMode::Read ? platform::openForReading(path) : platform::openReadWrite(path);
}

std::string existingName(const std::string& path, NameMatch match) {
    return match == NameMatch::AnyCase ? platform::findExistingName(path)
                                       : platform::findCommonSpelling(path);
}

}  // namespace

void rememberProgramPath(const std::string& programPath) {
    rememberedProgramPath = programPath;
}

// found is set just before the open, so it holds the path even when that open fails; on -2 it is
// left untouched.
int findFile(const std::string& name, std::string& found, OpenMode mode, NameMatch match) {
    std::string absolute;
    if (platform::makeAbsolute(name, absolute)) {
        std::string existing = existingName(absolute, match);
        // A match here ends the search even if it cannot be opened. A path of MaxPath or longer
        // counts as not found, and the search goes on beside the program.
        if (!existing.empty() && existing.size() < platform::MaxPath) {
            found = existing;
            return openFound(existing, mode);
        }
    }
    if (rememberedProgramPath.empty()) {
        return -2;
    }
    platform::PathParts program = platform::splitPath(rememberedProgramPath);
    platform::PathParts file = platform::splitPath(name);
    // The directory part of name is dropped: "inc/a.mml" is looked for as "a.mml" beside the
    // program.
    std::string beside = program.drive + program.directory + file.baseName + file.extension;
    if (beside.size() >= platform::MaxPath) {
        return -2;
    }
    std::string existing = existingName(beside, match);
    if (existing.empty() || existing.size() >= platform::MaxPath) {
        return -2;
    }
    found = existing;
    return openFound(existing, mode);
}
