// The colour escape sequences of the console texts, and the user's wish to
// see none of them.
#pragma once

namespace colour {
inline constexpr const char* Reset = "\033[0m";
inline constexpr const char* Highlight = "\033[45m";  // the offending source text
inline constexpr const char* Include = "\033[34m";    // progress inside included files
inline constexpr const char* Name = "\033[33m";       // the program name in the banner
inline constexpr const char* Figure = "\033[32m";     // the seconds of the timing line
}  // namespace colour

// The sequence as given, or "" when NO_COLOR is set to a non-empty value
// (the convention of no-color.org). Without it the sequences are written
// into pipes and files as well, so callers may rely on the bytes.
const char* colourSequence(const char* sequence);
