// --events, --roll and --play: the song listed, drawn or played instead of (or
// besides) being written, for a source that is compiled first or for a
// Standard MIDI File as it is.
#pragma once

#include "driver/inspection_request.h"

// Carries the request out, in a process set up as for a compile; gives the
// exit status.
int runInspection(const InspectionRequest& request);
