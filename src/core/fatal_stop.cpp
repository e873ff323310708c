// The one way out in the middle of a stage.
#include "core/fatal_stop.h"

#include <cstdio>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/stage_hooks.h"

StageHooks stageHooks;

namespace {

StopHandler installedHandler = nullptr;
bool stopping = false;

}  // namespace

void setStopHandler(StopHandler handler) {
    installedHandler = handler;
}

bool stopInProgress() {
    return stopping;
}

[[noreturn]] void stopProgram(int status) {
    // A stop inside the clean-up of another goes straight on to the end.
    if (stageHooks.cleanUp != nullptr && !stopping) {
        stopping = true;
        stageHooks.cleanUp();
    }
    stopping = false;
    closeReports();
    std::fflush(stdout);
    if (installedHandler != nullptr) {
        installedHandler(status);
    }
    std::exit(status);
}
