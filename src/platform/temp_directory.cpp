// Platform layer: the directory that the environment names for temporary
// files.
#include "platform/temp_directory.h"

#include <array>

#include "platform/system.h"

namespace platform {

std::optional<std::string> temporaryDirectoryFromEnvironment() {
    constexpr std::array<const char*, 3> Variables = {"TMP", "TEMP", "TMPDIR"};
    for (const char* name : Variables) {
        std::optional<std::string> value = environmentVariable(name);
        if (value && !value->empty()) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace platform
