// Option words of the command line, "Zarvo.cfg" and the O statements.
#pragma once

#include <string>

// Handles words 1 to count-1 (word 0 stands for the program name).
void parseOptions(int count, const char* const* words);

// Finds, reads and applies "Zarvo.cfg"; silent when there is none. The path
// given is remembered as the program's own path for findFile.
void loadConfigFile(const std::string& programPath);

// Sets the program path that findFile searches beside (loadConfigFile does
// this itself).
void rememberProgramPath(const std::string& programPath);

// True for a word beginning with '/' that plainly names an absolute path
// rather than an option: an existing file or directory, or a name in an
// existing directory, the names taken exactly as written.
bool isAbsolutePathWord(const char* word);

enum class OpenMode { Read, ReadWrite };

// Opens name as given (made absolute) or else the file of the same base name
// and extension in the program's directory. Gives the handle and the
// absolute path found; -2 when neither exists, -1 when the open failed.
int findFile(const std::string& name, std::string& found, OpenMode mode);

// The usage format (print it through printf, so "%%" shows as '%').
extern const char* const UsageText;
