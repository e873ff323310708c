// Platform layer: the names an output has beside its destination while it is
// made or put in place (".NAME.zarvo-PID-N"), and the removal of those that
// runs killed outright left behind.
#pragma once

#include <string>

namespace platform {

// The name of the program's pattern for the temporary file of target made by
// the process pid, with a number that makes it unique within the process.
std::string replacementName(const std::string& target, long pid, unsigned number);

// Removes the files that runs killed outright left beside target: only of the
// program's own pattern for this very target, only regular files of ours, and
// only those whose process is gone and that were last written before this
// run began.
void removeLeftovers(const std::string& target);

}  // namespace platform
