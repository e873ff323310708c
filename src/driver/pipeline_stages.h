// The life of one stage object of the driver: created, checked, run once and
// destroyed, with the exit status that decides whether the run goes on.
#pragma once

#include <memory>

#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/run_settings.h"

// After a pass has run: a non-zero result or a reported error (unless /IE
// forgives it) fails the run with failedStatus; 0 lets it go on.
int statusAfterPass(int result, int failedStatus);

// After the writer: an error it reported (the output file could not be
// created) is a failure of the run, not a success.
int statusAfterWriter();

// Destroys the run's running stage (RunState::runningStage), from the exit
// handler after a fatal stop in its middle.
void destroyRunningStage();

// Makes stage the running stage until endStage destroys it.
template <class Stage>
void startStage(const std::unique_ptr<Stage>& stage) {
    runState.runningStage = {stage.get(), [](void* object) { delete static_cast<Stage*>(object); }};
}
template <class Stage>
void endStage(std::unique_ptr<Stage>& stage) {
    runState.runningStage = {};
    stage.reset();
}

// A pass object (Preprocessor, SongPass) is default-constructed from the run
// settings and has int run(). An error while it is set up ends the run with
// Fatal. afterRun runs once the object is gone, before the status is decided.
template <class Stage>
int runPass(int failedStatus, void (*afterRun)() = nullptr) {
    auto stage = std::make_unique<Stage>();
    startStage(stage);
    if (runState.lastErrorCode != 0) {
        endStage(stage);
        return exit_status::Fatal;
    }
    int result = stage->run();
    endStage(stage);
    if (afterRun != nullptr) {
        afterRun();
    }
    return statusAfterPass(result, failedStatus);
}

// The writer takes over the track store when it is constructed and destroys
// it with itself.
template <class Writer>
int runWriter() {
    auto writer = std::make_unique<Writer>();
    startStage(writer);
    if (runState.lastErrorCode != 0) {
        endStage(writer);
        return exit_status::Fatal;
    }
    static_cast<void>(writer->run());  // its failures are reported as errors
    endStage(writer);
    return statusAfterWriter();
}
