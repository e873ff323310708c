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

// The output's name made absolute, when the output has a name.
bool completeOutputName() {
    if (runSettings.outputToStandardOutput) {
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

// Standard input has no name to derive one for the output from: the output
// is named, or standard output, or there is none (--check).
bool completeNamesForStandardInput() {
    if (runSettings.outputName.empty()) {
        if (runSettings.checkOnly) {
            return true;
        }
        reportError(ErrorCode::NoFileName);
        return false;
    }
    return runSettings.checkOnly || completeOutputName();
}

}  // namespace

bool deriveFileNames() {
    std::string& source = runSettings.sourceName;
    if (source.empty()) {
        reportError(ErrorCode::NoFileName);
        return false;
    }
    if (runSettings.sourceFromStandardInput) {
        return completeNamesForStandardInput();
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
    // The added extension must still fit the name buffers; a run that writes
    // nothing needs no output name.
    const bool derivesOutput = runSettings.outputName.empty() && !runSettings.checkOnly;
    if (!fitsPath(completed) || (derivesOutput && !fitsPath(output))) {
        reportError(ErrorCode::InvalidFileName, source.c_str());
        return false;
    }
    source = completed;

    if (runSettings.checkOnly) {
        return true;
    }
    if (runSettings.outputName.empty()) {
        runSettings.outputName = output;
        return true;
    }
    return completeOutputName();
}
