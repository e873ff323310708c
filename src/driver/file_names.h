// Completes the source and output names of a run to absolute paths.
#pragma once

// Makes runSettings.sourceName absolute (".MML" added when it has no
// extension and does not end with a dot) and derives or completes
// runSettings.outputName. Reports error 4 or 3 and gives false on failure.
bool deriveFileNames();
