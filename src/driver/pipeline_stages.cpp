// The exit status chosen after each stage of the driver.
#include "driver/pipeline_stages.h"

int statusAfterPass(int result, int failedStatus) {
    if (result != 0) {
        return failedStatus;
    }
    if (runSettings.hasFlag(run_flags::ignoreErrors)) {
        lastErrorCode = 0;
    }
    return lastErrorCode != 0 ? failedStatus : exit_status::Success;
}

int statusAfterWriter() {
    return lastErrorCode != 0 ? exit_status::Fatal : exit_status::Success;
}
