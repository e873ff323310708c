// Where a tick falls in the bars of a song: bar, beat and tick within the
// beat, from the time base and the song's time signatures.
#pragma once

#include <cstdint>
#include <vector>

#include "listing/smf_reader.h"

struct BarPosition {
    std::int64_t bar = 1;   // counted from 1
    std::int64_t beat = 1;  // counted from 1
    std::int64_t tick = 0;  // within the beat
};

class BarGrid {
  public:
    // The time signatures of every track count (a format 1 file keeps them
    // in its first track, a format 0 file in its only one); 4/4 until the
    // first. A signature that comes in the middle of a bar starts a new bar.
    explicit BarGrid(const SmfSong& song);

    BarPosition at(std::int64_t tick) const;
    // The ticks at which bars start, from 0 up to end.
    std::vector<std::int64_t> barStarts(std::int64_t end) const;

  private:
    struct Segment {
        std::int64_t start = 0;
        std::int64_t firstBar = 1;
        std::int64_t beatTicks = 1;
        std::int64_t beatsPerBar = 4;
    };
    const Segment& segmentAt(std::int64_t tick) const;
    std::vector<Segment> segments;
};
