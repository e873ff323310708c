// The pitch glide _: the last note bends toward another pitch after a delay
// and comes back to the centre at its end.
#pragma once

class PartState;
class SongContext;
class TempStream;

// _ [< or > ...] note delay [,] speed
// The glide starts delay/32 of a quarter note after the start of the last
// note, moves by a step every bendPeriod ticks (speed scales the step) until
// it reaches the note, and returns to the centre at the note's end. A bend
// range the part has not sent yet is written as RPN 0 around the note's
// start.
void pitchGlideCommand(SongContext& song, PartState& part, TempStream& in, int command);
