// Option words of the command line, "Zarvo.cfg" and the O statements.
#pragma once

#include <string>

// Handles words 1 to count-1 (word 0 stands for the program name).
void parseOptions(int count, const char* const* words);

// Finds, reads and applies "Zarvo.cfg"; silent when there is none. The path
// given is remembered as the program's own path for findFile.
void loadConfigFile(const std::string& programPath);

// True for a word beginning with '/' that names an absolute path rather than
// an option: its first component (up to the second '/') is an existing entry
// of the root directory, taken exactly as written ("/home/me/new/x.mid", but
// not "/TM", "/W/var/scratch" or "/D480").
bool isAbsolutePathWord(const char* word);

// The usage format (print it through printf, so "%%" shows as '%').
extern const char* const UsageText;
extern const char* const EnglishUsageText;
// The one of the run's language.
const char* usageText();
