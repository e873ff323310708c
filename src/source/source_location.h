// Where in the MML source the problem being reported lies.
#pragma once

#include "core/report.h"

// The main file name with the line, the column and the length of the
// offending text, and the console's heading with the highlighted source line.
ReportPlace locateSourceReport();

// While pass 2 reads the work file the place depends on the line and the
// position read only: these identify it without reading the source.
bool identifySourceReportPlace(ReportPlaceIdentity& identity);

// The place of length bytes from offset start of the main file (length 1 or
// more), on the given line, with its heading and excerpt as the console
// shows them: for a report about the source as written, made before any pass
// reads it.
ReportPlace locateSourceRange(std::int32_t start, std::int32_t length, std::int32_t line);

// The place of a report about the output file (while the MIDI file is
// written): its name, no source line.
ReportPlace locateOutputReport();
