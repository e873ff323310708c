// What the lower stages ask of the layers above them: each is filled in by
// the driver (and by the test programs) before a stage runs, so a folder never
// has to include one above its own.
#pragma once

#include "core/report.h"

struct StageHooks {
    // Where in the source the problem being reported lies, with the heading
    // and excerpt that the console shows for it.
    ReportPlace (*locateReport)() = nullptr;
    // A cheap identity of the place locateReport would give (it reads no
    // file), so that a report made again at the same place is passed over
    // at once; false where there is none. Changed together with
    // locateReport.
    bool (*identifyReportPlace)(ReportPlaceIdentity& identity) = nullptr;
    // Destroys whatever shared object still exists (so both work files are
    // deleted); run by every fatal stop.
    void (*cleanUp)() = nullptr;
    // Applies the words of an O statement as options (word 0 stands for the
    // program name).
    void (*applyOptions)(int count, const char* const* words) = nullptr;
};

extern StageHooks stageHooks;
