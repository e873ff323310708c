// Connects the lower stages to what only the top knows.
#include "control/command_families.h"
#include "core/stage_hooks.h"
#include "driver/options.h"
#include "driver/pipeline.h"
#include "part/part_command.h"
#include "source/source_location.h"

void installStageHooks() {
    stageHooks.locateReport = locateSourceReport;
    stageHooks.identifyReportPlace = identifySourceReportPlace;
    stageHooks.cleanUp = runExitHandler;
    stageHooks.applyOptions = parseOptions;
    installCommandFamilies(partCommandFamilies());
}
