// The exit status chosen after each stage of the driver.
#include "driver/pipeline_stages.h"

#include <utility>

// Empties the running-stage record before deleting its object, so a repeated call finds nothing to
// destroy, and turns results and error codes into exit statuses.
void destroyRunningStage() {
    const RunningStage stage = std::exchange(runState.runningStage, RunningStage{});
    if (stage.object != nullptr) {
        stage.destroy(stage.object);
    }
}

int statusAfterPass(int result, int failedStatus) {
    if (result != 0) {
        return failedStatus;
    }
    // Clearing the code also lets the next stage pass its check in runPass.
    if (runSettings.hasFlag(run_flags::ignoreErrors)) {
        runState.lastErrorCode = 0;
    }
    return runState.lastErrorCode != 0 ? failedStatus : exit_status::Success;
}

int statusAfterWriter() {
    return runState.lastErrorCode != 0 ? exit_status::Fatal : exit_status::Success;
}
