// A note-on and the note-off that ends it.
#include "listing/note_pairing.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t ChannelCount = 16;
constexpr std::size_t KeyCount = 128;
constexpr std::int64_t NoEvent = -1;

// The sounding strikes of each channel and key as a queue linked through the
// events: most keys of a track never sound, and a queue of their own for
// each of the 2,048 took two allocations per key and track.
struct SoundingQueues {
    std::array<std::int64_t, ChannelCount * KeyCount> first;
    std::array<std::int64_t, ChannelCount * KeyCount> last;
    std::vector<std::int64_t> next;

    explicit SoundingQueues(std::size_t events) : next(events, NoEvent) {
        first.fill(NoEvent);
        last.fill(NoEvent);
    }
    void push(std::size_t key, std::size_t event) {
        const auto e = static_cast<std::int64_t>(event);
        if (last[key] == NoEvent) {
            first[key] = e;
        } else {
            next[static_cast<std::size_t>(last[key])] = e;
        }
        last[key] = e;
    }
    // The earliest sounding strike of the key, taken off its queue; NoEvent
    // when none sounds.
    std::int64_t pop(std::size_t key) {
        const std::int64_t e = first[key];
        if (e != NoEvent) {
            first[key] = next[static_cast<std::size_t>(e)];
            if (first[key] == NoEvent) {
                last[key] = NoEvent;
            }
        }
        return e;
    }
};

}  // namespace

TrackNotes pairNotes(const SmfTrack& track) {
    TrackNotes notes;
    notes.endTick.assign(track.events.size(), -1);
    notes.endsNote.assign(track.events.size(), false);
    SoundingQueues sounding(track.events.size());
    for (std::size_t i = 0; i < track.events.size(); ++i) {
        const SmfEvent& e = track.events[i];
        if (!e.isNoteOn() && !e.isNoteOff()) {
            continue;
        }
        const std::size_t key = e.channel() * KeyCount + e.bytes[1];
        if (e.isNoteOn()) {
            sounding.push(key, i);
        } else if (const std::int64_t on = sounding.pop(key); on != NoEvent) {
            notes.endTick[static_cast<std::size_t>(on)] = e.tick;
            notes.endsNote[i] = true;
        }
    }
    return notes;
}
