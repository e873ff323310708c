// One include level of the source reader: the state of the including file,
// saved while the included file is read (SourceReader::pushInclude and
// popInclude).
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

// The reader's state for one include level, saved while the included file is
// read.
struct IncludeFrame {
    std::int32_t position = 0;
    platform::FileHandle handle = platform::InvalidHandle;
    std::string name;
    std::int32_t length = 0;
    std::int32_t column = 0;
    std::uint16_t line = 1;
    // The including file's place in runState.includedText.
    std::int32_t includedFile = -1;
    std::int32_t includedLine = 0;
    std::int32_t includedCounted = 0;
};
