// Platform layer: work files private to one run of a program.
#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace platform {

// Opens a new, empty work file for reading and writing in directory ("" for
// the current one). No other process can reach it by a name: it has none
// where the file system allows (O_TMPFILE); elsewhere it is made under a
// fresh name of its own, which is deleted at once, with the ending signals
// held back in between. So runs sharing a directory never wait for each
// other or meet each other's files, nothing planted under a name is ever
// opened, and the file is gone with its handle however the program ends.
// InvalidHandle when the directory cannot hold one.
FileHandle openWorkFile(std::string_view directory);
// Whether openWorkFile can make a file in directory, found without making
// one: the directory exists and this process may create files in it (always
// so for work files in memory). For a run that makes its work files only
// when it needs them, but must still refuse an unusable directory at once.
bool workDirectoryUsable(std::string_view directory);
// The way openWorkFile takes where unnamed files are not available (a fresh
// name, deleted at once), open to its tests.
FileHandle openWorkFileByName(std::string_view directory);

// Where openWorkFile makes its files: in the directory it is given, or in
// memory (for a host that runs a program many times over and wants no disk
// traffic, such as a fuzz target); the directory is then not looked at.
// Where memory files are not available, the directory is used.
enum class WorkFilePlace { Directory, Memory };
void setWorkFilePlace(WorkFilePlace place);

}  // namespace platform
