// A note-on and the note-off that ends it, found in a track: the listing
// shows them as one note with its length, the piano roll as one bar.
#pragma once

#include <cstdint>
#include <vector>

#include "listing/smf_reader.h"

struct TrackNotes {
    // Per event: for a note-on, the tick at which its note ends, or -1 when
    // nothing in the track ends it; -1 for every other event.
    std::vector<std::int64_t> endTick;
    // Per event: true for a note-off taken as the end of a note-on.
    std::vector<bool> endsNote;
};

// Pairs each note-off with the earliest sounding note-on of its channel and
// key, so that repeated strikes of one key end in the order they began.
TrackNotes pairNotes(const SmfTrack& track);
