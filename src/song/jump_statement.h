// The J statement: a repeat jump back (or forward) to a label, counted per
// jump statement.
#pragma once

#include <cstdint>

class SongContext;
class TempStream;

// Reads the rest of a J statement after its ':'; either moves the work
// stream to the label or leaves it after the statement. Gives 0.
std::int16_t handleJump(SongContext& song, TempStream& in);
