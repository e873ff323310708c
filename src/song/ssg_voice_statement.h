// The S statement of Tev sources: an SSG voice 10 to 19, played either as a
// rhythm note or with a volume envelope (waveform definition 10 to 19).
#pragma once

#include <cstdint>

class SongContext;
class TempStream;

// Reads the rest of an S statement after its ':'. Gives 0.
std::int16_t handleSsgVoice(SongContext& song, TempStream& in);
