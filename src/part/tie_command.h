// The tie ^: the notes sounding at the part's time (all of them, or those a
// list names) sound on for another length without being struck again.
#pragma once

class SongContext;
class PartState;
class TempStream;

// ^ [ '(' notes and '<' '>' ')' ] length [ '(' options ')' ]. The tied notes'
// stored note-offs are cancelled and new ones stored at the tie's gate time;
// with nothing to extend the tie is a rest that carries no fraction.
void tieCommand(SongContext& song, PartState& part, TempStream& in, int command);
