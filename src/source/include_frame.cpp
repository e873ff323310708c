// Reading an included file in place of the one that includes it, and going
// back to that one where the included file ends.
#include "source/include_frame.h"

#include "core/diagnostics.h"
#include "core/find_file.h"
#include "core/run_state.h"
#include "source/included_text.h"
#include "source/source_reader.h"

// Switches the reader to the file found for includeName and returns 0, or returns 255 with the
// including file still current. Apart from its handle, frame is filled only once the new file is
// open, so after a 255 it must not go to popInclude, which would close the including file.
int SourceReader::pushInclude(IncludeFrame& frame, const std::string& includeName) {
    frame.handle = handle;
    std::string found;
    platform::FileHandle opened = findFile(includeName, found, OpenMode::Read);
    if (opened < 0) {
        reportError(ErrorCode::CannotOpenFile, (opened == -2 ? includeName : found).c_str());
        handle = frame.handle;
        return 255;
    }
    std::int32_t size = 0;
    if (openWholeInput(opened, found, size) != 0) {
        handle = frame.handle;
        return 255;
    }
    frame.position = position;
    frame.name = name;
    frame.length = length;
    frame.column = column;
    frame.line = line;
    frame.includedFile = includedFile;
    frame.includedLine = includedLine;
    frame.includedCounted = includedCounted;
    // Noting a stretch takes both pointers. Without them includedFile keeps its value, and
    // popInclude tests that number before it uses either pointer.
    if (runState.includedText != nullptr && runState.workStream != nullptr) {
        includedFile = includedFileNumber(*runState.includedText, found);
        includedLine = 1;
        includedCounted = 0;
        noteStretch(*runState.includedText,
                    {runState.workStream->tell(), includedFile, includedLine, 1, false});
    }
    handle = opened;
    handleChanged(size);
    leftOut = LeftOut::Nothing;
    position = 0;
    column = 0;
    line = 1;
    // Loaded only after handle is switched, so that both pages come from the included file.
    loadPage(0, 0);
    loadPage(1, 1);
    currentBuffer = 0;
    length = size;
    // The statement may have ended at the end of the including file.
    atEnd = false;
    name = includeName;
    return 0;
}

void SourceReader::popInclude(IncludeFrame& frame) {
    platform::closeFile(handle);
    atEnd = false;
    position = frame.position;
    handle = frame.handle;
    handleChanged();
    name = frame.name;
    length = frame.length;
    column = frame.column;
    line = frame.line;
    if (includedFile >= 0) {
        // The work file's text continues inside a line of the including file: position 140 with
        // includedCounted 120 gives column 21. When frame.includedFile is -1, findPlace returns
        // false from here on.
        noteStretch(*runState.includedText,
                    {runState.workStream->tell(), frame.includedFile, frame.includedLine,
                     frame.position - frame.includedCounted + 1, false});
    }
    includedFile = frame.includedFile;
    includedLine = frame.includedLine;
    includedCounted = frame.includedCounted;
    leftOut = LeftOut::Nothing;
    invalidatePages();
}
