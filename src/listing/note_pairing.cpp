// A note-on and the note-off that ends it.
#include "listing/note_pairing.h"

#include <array>
#include <cstddef>
#include <deque>

namespace {

constexpr std::size_t ChannelCount = 16;
constexpr std::size_t KeyCount = 128;

}  // namespace

TrackNotes pairNotes(const SmfTrack& track) {
    TrackNotes notes;
    notes.endTick.assign(track.events.size(), -1);
    notes.endsNote.assign(track.events.size(), false);
    std::array<std::deque<std::size_t>, ChannelCount * KeyCount> sounding;
    for (std::size_t i = 0; i < track.events.size(); ++i) {
        const SmfEvent& e = track.events[i];
        if (!e.isNoteOn() && !e.isNoteOff()) {
            continue;
        }
        std::deque<std::size_t>& waiting = sounding[e.channel() * KeyCount + e.bytes[1]];
        if (e.isNoteOn()) {
            waiting.push_back(i);
        } else if (!waiting.empty()) {
            notes.endTick[waiting.front()] = e.tick;
            notes.endsNote[i] = true;
            waiting.pop_front();
        }
    }
    return notes;
}
