// The file search of the configuration file and the include files: the name
// as given, else the same name beside the program.
#pragma once

#include <string>

enum class OpenMode { Read, ReadWrite };
// How a name is matched in a directory: ignoring ASCII case (which reads the
// directory when the exact name is not there), or only as given, in lower
// and in upper case (see platform::findCommonSpelling).
enum class NameMatch { AnyCase, CommonSpellings };

// Sets the program path that findFile searches beside.
void rememberProgramPath(const std::string& programPath);

// Opens name as given (made absolute) or else the file of the same base name
// and extension in the program's directory. Gives the handle and the
// absolute path found; -2 when neither exists, -1 when the open failed.
int findFile(const std::string& name, std::string& found, OpenMode mode,
             NameMatch match = NameMatch::AnyCase);
