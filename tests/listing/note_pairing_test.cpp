// Which note-off ends which note-on, on tracks written event by event.
#include "listing/note_pairing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes tracks as lists of steps, each an absolute tick and the event's full bytes, turns them
// into an SmfTrack with trackOf and compares what pairNotes returns. No file is read, so running
// status and delta times play no part.
struct Step {
    std::int64_t tick;
    std::vector<std::uint8_t> bytes;
};

SmfTrack trackOf(const std::vector<Step>& steps) {
    SmfTrack track;
    for (const Step& s : steps) {
        SmfEvent e;
        e.tick = s.tick;
        e.bytes = s.bytes;
        track.events.push_back(e);
    }
    return track;
}

// Both results run parallel to the events: endTick holds, at a note-on, the tick of its release,
// or -1 if there is none or the event is no note-on; endsNote is true at the events that release a
// note.
TEST(NotePairing, EachNoteOffEndsTheEarliestSoundingStrikeOfItsChannelAndKey) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::int64_t> endTick;
        std::vector<bool> endsNote;
    };
    // With strikes at 0 and 10 and releases at 20 and 30, the first strike gets 20 and the second
    // 30.
    const std::vector<Case> cases = {
        {"a note and its note-off",
         {{0, {0x90, 60, 100}}, {48, {0x80, 60, 0}}},
         {48, -1},
         {false, true}},
        {"a note-on of velocity 0 is a note-off",
         {{0, {0x90, 60, 100}}, {24, {0x90, 60, 0}}},
         {24, -1},
         {false, true}},
        {"repeated strikes end in the order they began",
         {{0, {0x90, 60, 100}}, {10, {0x90, 60, 90}}, {20, {0x80, 60, 0}}, {30, {0x80, 60, 0}}},
         {20, 30, -1, -1},
         {false, false, true, true}},
        {"another key or channel ends nothing",
         {{0, {0x90, 60, 100}}, {5, {0x80, 61, 0}}, {6, {0x81, 60, 0}}, {7, {0x80, 60, 0}}},
         {7, -1, -1, -1},
         {false, false, false, true}},
        {"a note-off with nothing sounding ends nothing, a note without one has no end",
         {{0, {0x80, 60, 0}}, {10, {0x9F, 127, 1}}, {20, {0xB0, 7, 100}}},
         {-1, -1, -1},
         {false, false, false}},
        {"a key struck again after its end starts afresh",
         {{0, {0x90, 0, 100}}, {1, {0x80, 0, 0}}, {2, {0x90, 0, 100}}, {9, {0x80, 0, 0}}},
         {1, -1, 9, -1},
         {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackNotes notes = pairNotes(trackOf(c.steps));
        EXPECT_EQ(notes.endTick, c.endTick);
        EXPECT_EQ(notes.endsNote, c.endsNote);
    }
}

}  // namespace
