// Shows where in the MML source the problem being reported lies.
#pragma once

void showSourceLocation();

// The heading of a report about the output file (while the MIDI file is
// written): its name, no source line.
void showOutputLocation();
