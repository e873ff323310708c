// The R statement: time signature (Beat) and key signature (Key) on the
// conductor track.
#pragma once

#include <cstdint>

class SongContext;
class TempStream;

// Reads the rest of an R statement after its ':'. Gives 0.
std::int16_t handleSignature(SongContext& song, TempStream& in);
