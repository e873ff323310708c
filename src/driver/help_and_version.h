// --help and --version: the two long options that a user of any command-line
// tool tries first.
#pragma once

#include <optional>

// The version that the banner and --version show.
inline constexpr const char* ZarvoVersion = "1.01";

// When the command line holds "--help" or "--version" (the first of them
// counts; a lone "--" ends the search, as it ends the options), prints the
// usage text with an English summary of the options, or the program name and
// version, on standard output and gives the exit status: 0, or 255 when the
// text could not be written. Otherwise prints nothing and gives nothing.
std::optional<int> answerHelpOrVersion(int argc, const char* const* argv);
