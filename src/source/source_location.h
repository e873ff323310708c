// Where in the MML source the problem being reported lies.
#pragma once

#include "core/report.h"

// The main file name with the line, the column and the length of the
// offending text, and the console's heading with the highlighted source line.
ReportPlace locateSourceReport();

// While pass 2 reads the work file the place depends on the line and the
// position read only: these identify it without reading the source.
bool identifySourceReportPlace(ReportPlaceIdentity& identity);

// The place of a report about the output file (while the MIDI file is
// written): its name, no source line.
ReportPlace locateOutputReport();
