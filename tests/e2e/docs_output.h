// What the docs show of a run: its output with the scratch directory written
// as the reader's own song folder.
#pragma once

#include <string>

#include "support/scratch_dir.h"

namespace e2e {

// The directory the docs' examples run in.
inline const std::string ShownDirectory = "/home/me/songs/";

// The text with every mention of the scratch directory shown as the docs'.
inline std::string asShown(std::string text, const ScratchDir& dir) {
    const std::string real = dir.path() + "/";
    for (std::size_t at = text.find(real); at != std::string::npos; at = text.find(real, at)) {
        text.replace(at, real.size(), ShownDirectory);
        at += ShownDirectory.size();
    }
    return text;
}

}  // namespace e2e
