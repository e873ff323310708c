// Completes the source and output names of a run to absolute paths.
#include "driver/file_names.h"

#include <string>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "platform/path.h"

namespace {

bool fitsPath(const std::string& path) {
    return path.size() < platform::MaxPath;
}

}  // namespace

bool deriveFileNames() {
    std::string& source = runSettings.sourceName;
    if (source.empty()) {
        reportError(ErrorCode::NoFileName);
        return false;
    }
    // A trailing dot names a file without extension, so no ".MML" is added.
    const bool endsWithDot = source.back() == '.';
    std::string absolute;
    if (!platform::makeAbsolute(source, absolute)) {
        reportError(ErrorCode::InvalidFileName, source.c_str());
        return false;
    }
    platform::PathParts parts = platform::splitPath(absolute);
    if (parts.extension == ".") {
        parts.extension.clear();  // "song." is the file "song" here
    }
    if (parts.extension.empty() && !endsWithDot) {
        parts.extension = ".MML";
    }
    std::string completed = parts.drive + parts.directory + parts.baseName + parts.extension;
    std::string output = parts.drive + parts.directory + parts.baseName + ".MID";
    // The added extension must still fit the name buffers.
    if (!fitsPath(completed) || (runSettings.outputName.empty() && !fitsPath(output))) {
        reportError(ErrorCode::InvalidFileName, source.c_str());
        return false;
    }
    source = completed;

    if (runSettings.outputName.empty()) {
        runSettings.outputName = output;
        return true;
    }
    std::string outputAbsolute;
    if (!platform::makeAbsolute(runSettings.outputName, outputAbsolute)) {
        reportError(ErrorCode::InvalidFileName, runSettings.outputName.c_str());
        return false;
    }
    runSettings.outputName = outputAbsolute;
    return true;
}
