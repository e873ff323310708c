// The W song statement: one waveform definition, its unit and its elements.
#pragma once

class FileStream;
class SongContext;

// W: n, unit, item, duration, item, duration ... ;
// Reads the body of the statement, behind its ':'. n is 0..23; the unit is a length of
// part 1 (ties allowed). An item is a change (a number) or a command letter
// with its operands: S,v (set, v -128..127), B,m (select: 0 value, 1
// percentage), G,k (go to element k), L,k,c (back to element k, c times);
// k and c are 1..255. A duration is a number of units, 0 or more. Reads as
// far as the definition goes, also after an error, and leaves the rest of the
// statement (its ';' at least) to the caller; the code always ends with 127.
// After an error the definition's unit is marked -1 or -2 and it cannot be
// played.
void defineWaveform(SongContext& song, FileStream& in);
