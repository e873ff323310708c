// --help and --version of the converter.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter_console.h"

namespace converter {

inline constexpr std::string_view ZarvoizeVersion = "0.00";

// When an argument is "--help" or "--version" (the first of them counts),
// writes the usage text with an English summary, or the program name and
// version, and gives the exit status: 0, or 1 when standard output could not
// take the text. Otherwise writes nothing and gives nothing.
std::optional<int> answerHelpOrVersion(const Console& console,
                                       const std::vector<std::string_view>& arguments);

// Where the installed ZARVOIZE.DOC lies beside the running program; empty
// when it is not there (as in a build directory).
std::string installedReferencePath();

}  // namespace converter
