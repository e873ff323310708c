// References to events already in the track store, and their cancellation.
#pragma once

#include <cstdint>

class SongContext;

// Where a stored event lies: the stream that took it (0 to 95 an internal
// track, 96 to 127 a part's own stream) and the position of its status byte.
struct StoredEventRef {
    std::uint8_t track = 0;
    std::int32_t eventPos = 0;
};

// Turns the referenced event into a deleted one by patching its status byte
// to 0; the MIDI writer drops it and carries its delta to the next event.
// A reference to no stream (track beyond 127) is ignored.
void cancelStoredEvent(SongContext& song, const StoredEventRef& ref);
