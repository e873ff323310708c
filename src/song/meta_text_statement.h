// The meta text statements: I for the song, X for one part (or the
// conductor track with part number 0).
#pragma once

#include <cstdint>

class SongContext;
class TempStream;

constexpr int MaxMetaTextLength = 508;

// Reads the rest of an I or X statement (kind upper case) after its ':' and
// stores its meta text event. Gives 0: the work file never ends the pass
// here.
std::int16_t handleMetaText(SongContext& song, TempStream& in, int kind);
