// Where a tick falls in the bars of a song.
#include "listing/bar_grid.h"

#include <algorithm>

#include "core/midi_vocabulary.h"

namespace {

// Splits a song into segments in which bar and beat lengths stay the same, and finds the place of
// a tick by plain division inside its segment. The constructor builds the list once from the time
// signatures, sorted by tick; at and barStarts only read it. The list is never empty, because a
// 4/4 segment at tick 0 goes in before any signature.
constexpr int QuarterNotesPerWhole = 4;
constexpr std::uint8_t HighestDenominatorPower = 6;  // 64th notes

struct Signature {
    std::int64_t tick = 0;
    std::int64_t numerator = 4;
    std::int64_t denominatorPower = 2;
};

}  // namespace

BarGrid::BarGrid(const SmfSong& song) {
    std::vector<Signature> signatures;
    for (const SmfTrack& track : song.tracks) {
        for (const SmfEvent& e : track.events) {
            if (e.metaType() == midi::meta::TimeSignature && e.dataSize() >= 2 && e.data()[0] > 0) {
                signatures.push_back(
                    {e.tick, e.data()[0], std::min(e.data()[1], HighestDenominatorPower)});
            }
        }
    }
    // Signatures are gathered track by track, so they need sorting; the stable sort lets the one
    // collected last win when several share a tick.
    std::stable_sort(signatures.begin(), signatures.end(),
                     [](const Signature& a, const Signature& b) { return a.tick < b.tick; });
    const std::int64_t whole = std::int64_t{song.division} * QuarterNotesPerWhole;
    auto segmentOf = [whole](const Signature& s) {
        Segment segment;
        segment.start = s.tick;
        // With 480 ticks per quarter, whole is 1920 and power 3 gives 240. The floor of 1 keeps
        // barTicks from becoming 0 as a divisor.
        segment.beatTicks = std::max<std::int64_t>(1, whole >> s.denominatorPower);
        segment.beatsPerBar = s.numerator;
        return segment;
    };
    segments.push_back(segmentOf(Signature{}));
    for (const Signature& s : signatures) {
        Segment segment = segmentOf(s);
        const Segment& last = segments.back();
        const std::int64_t barTicks = last.beatTicks * last.beatsPerBar;
        const std::int64_t into = s.tick - last.start;
        // A bar that the change cuts short still counts as a bar.
        segment.firstBar = last.firstBar + (into + barTicks - 1) / barTicks;
        // Here into is 0, so no bar is added and the replacement keeps its predecessor's bar
        // number.
        if (s.tick == last.start) {
            segments.back() = segment;
            segments.back().firstBar = last.firstBar;
        } else {
            segments.push_back(segment);
        }
    }
}

const BarGrid::Segment& BarGrid::segmentAt(std::int64_t tick) const {
    auto after = std::upper_bound(segments.begin(), segments.end(), tick,
                                  [](std::int64_t t, const Segment& s) { return t < s.start; });
    // The segment before the first later start holds the tick; a tick before all starts gets the
    // first segment.
    return after == segments.begin() ? segments.front() : *(after - 1);
}

BarPosition BarGrid::at(std::int64_t tick) const {
    const Segment& s = segmentAt(tick);
    const std::int64_t into = std::max<std::int64_t>(0, tick - s.start);
    const std::int64_t barTicks = s.beatTicks * s.beatsPerBar;
    BarPosition position;
    position.bar = s.firstBar + into / barTicks;
    position.beat = into % barTicks / s.beatTicks + 1;
    position.tick = into % s.beatTicks;
    return position;
}

std::vector<std::int64_t> BarGrid::barStarts(std::int64_t end) const {
    std::vector<std::int64_t> starts;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const std::int64_t until = i + 1 < segments.size() ? segments[i + 1].start : end + 1;
        const std::int64_t barTicks = s.beatTicks * s.beatsPerBar;
        // The next segment's start ends this run, even in the middle of a bar; end itself is
        // included.
        for (std::int64_t t = s.start; t < until && t <= end; t += barTicks) {
            starts.push_back(t);
        }
    }
    return starts;
}
