// The one way out in the middle of a stage.
#include "core/fatal_stop.h"

#include <cstdio>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/stage_hooks.h"

StageHooks stageHooks;

namespace {

StopHandler installedHandler = nullptr;

}  // namespace

void setStopHandler(StopHandler handler) {
    installedHandler = handler;
}

[[noreturn]] void stopProgram(int status) {
    if (stageHooks.cleanUp != nullptr) {
        stageHooks.cleanUp();
    }
    closeReports();
    std::fflush(stdout);
    if (installedHandler != nullptr) {
        installedHandler(status);
    }
    std::exit(status);
}
