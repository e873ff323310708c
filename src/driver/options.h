// Option words of the command line, "Zarvo.cfg" and the O statements.
#pragma once

#include <string>

// Handles words 1 to count-1 (word 0 stands for the program name).
void parseOptions(int count, const char* const* words);

// Finds, reads and applies "Zarvo.cfg"; silent when there is none. The path
// given is remembered as the program's own path for findFile.
void loadConfigFile(const std::string& programPath);

// True for a word beginning with '/' that plainly names an absolute path
// rather than an option: an existing file or directory, or a name in an
// existing directory, the names taken exactly as written.
bool isAbsolutePathWord(const char* word);

// The usage format (print it through printf, so "%%" shows as '%').
extern const char* const UsageText;
