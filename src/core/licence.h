// The terms under which both programs are given out, as --version shows them.
#pragma once

#include <string_view>

// Follows the program name and version; the whole text is in LICENSE.
inline constexpr std::string_view LicenceNotice =
    "Copyright (c) 2026 the zarvo authors\n"
    "MIT License: free to use, copy, change and pass on, without warranty;\n"
    "the full text is in the file LICENSE.\n";
