// Cancellation of events already in the track store.
#pragma once

#include "part/part_records.h"

class SongContext;

// Turns the referenced event into a deleted one by patching its status byte
// to 0; the MIDI writer drops it and carries its delta to the next event.
// A reference to no stream (track beyond 127) is ignored.
void cancelStoredEvent(SongContext& song, const StoredEventRef& ref);
