// The N statement of pass 2: a MIDI file import with its part and filters.
// (An include, already carried out by pass 1, arrives with an empty name.)
#pragma once

#include <cstdint>

class SongContext;
class TempStream;

// Reads the rest of an N statement after its ':' and runs the import.
// Gives 0.
std::int16_t handleImportStatement(SongContext& song, TempStream& in);
