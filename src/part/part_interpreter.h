// The main loop of a part statement: commands up to the ';', then the check
// that the parts advanced alike.
#pragma once

#include <cstdint>

class SongContext;

// Reads and executes the commands of one part statement body from
// song.reader. Gives 0 at the statement's ';' and 1 when the work file ended
// first (then nothing of the statement end is done).
std::int16_t interpretPartStatement(SongContext& song);

// The end of a statement: an open split is closed (error 43), an open repeat
// reported, and the parts that advanced are compared (warning 1 and the list
// of their advances when neighbours differ by more than stepTolerance).
void endPartStatement(SongContext& song);

// An open repeat at a part change or a statement end is forgotten: warning 9
// in compatibility mode when compatWarns, else error 27.
void closeOpenRepeat(SongContext& song, bool compatWarns);
