// The chord \( notes ) length: all notes struck together, each on a track of
// its own.
#pragma once

class SongContext;
class PartState;
class TempStream;

constexpr int MaxChordNotes = 16;  // the part's sounding-note record

void chordCommand(SongContext& song, PartState& part, TempStream& in, int command);
