// The end of every run: whatever shared object still exists is destroyed, so
// nothing of the run is left open (the work files have no names to delete).
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/run_settings.h"
#include "core/run_state.h"
#include "driver/pipeline.h"
#include "driver/pipeline_stages.h"
#include "output/track_store.h"
#include "platform/system.h"
#include "preprocess/label_table.h"
#include "source/file_stream.h"
#include "source/source_reader.h"

void createLabelTable() {
    runState.labelTable = new LabelTable{};
}

void releaseLabelTable() {
    delete std::exchange(runState.labelTable, nullptr);
}

void runExitHandler() {
    // A stage that a fatal stop interrupted goes first: it still refers to
    // the shared objects (the preprocessor gives the reader its main file back).
    destroyRunningStage();
    // Each reference is cleared before its object goes, so a second run of the
    // handler (at exit after an explicit call) finds nothing left.
    delete std::exchange(runState.sourceReader, nullptr);
    delete std::exchange(runState.workStream, nullptr);
    // The track store is destroyed here, after the work stream.
    delete std::exchange(runState.trackStore, nullptr);
    releaseLabelTable();
    // What a stage still held when a fatal stop ended it: the output being
    // written under its temporary name.
    platform::deleteTemporaryFiles();
}
