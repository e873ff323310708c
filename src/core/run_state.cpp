// What one run holds while it goes.
#include "core/run_state.h"

RunState runState;

bool isInputFile(const std::string& path) {
    const platform::FileIdentity file = platform::identityOf(path);
    for (const platform::FileIdentity& input : runState.inputFiles) {
        if (file.known && input == file) {
            return true;
        }
    }
    return false;
}
