// Where an event of pass 2 goes: the stream that takes it, the channel it is
// sent on and the track of the MIDI file it belongs to, as one value made for
// a part or for the conductor track.
#pragma once

#include <cstdint>

#include "output/track_store.h"

class PartState;
class SongContext;
class TrackWriter;

// A sink is made where its events are made and not kept: it takes the part's
// channel and whether a track split is open at that moment. Everything an
// event carries besides its bytes and its time stands here, so that a new
// companion of the events needs only a member and its line in makeSink.
struct EventSink {
    SongContext* song = nullptr;
    // The part whose command makes the events: its current time is "now".
    PartState* part = nullptr;
    // The part's own stream, which takes the events of "now" in order; null
    // while a track split is open, when every event goes to the internal
    // tracks.
    TrackWriter* ownStream = nullptr;
    std::uint8_t channel = 0;
    std::uint8_t outputTrack = ConductorTrack;
};

// The events of a part, on its channel and in its track.
EventSink partSink(SongContext& song, PartState& part);

// The events of no part, made by a command of `part` and placed at its time
// or at a given one. They carry the conductor's track number into the
// internal tracks; an event written at the part's time while no split is open
// still goes into the part's own stream, where such events have always been.
EventSink conductorSink(SongContext& song, PartState& part);

// Writes the message at the part's current time: into its own stream with its
// pendingDelta (then 0), or, while a track split is open, through emitEventAt
// at the (working) part's time. Gives the stream number or -1. The channel
// nibble is merged into bytes[0] in place.
int emitEvent(const EventSink& sink, std::uint8_t* bytes, int length);

// Writes the message at an absolute time (a negative one counts as 0) into
// the lowest internal track whose time is not later, tagged with the sink's
// output track and channel. Gives the track number, or -1 after error 15 when
// every internal track is already past the time.
int emitEventAt(const EventSink& sink, std::int32_t time, std::uint8_t* bytes, int length);

// The lowest-numbered internal track whose time is at or before time, or -1.
int findFreeInternalTrack(const SongContext& song, std::int32_t time);

// emitEvent of the deleted event 00 00 00, which carries only its delta time.
int emitNullEvent(const EventSink& sink);

// emitEvent and emitEventAt of a note-off (midi::noteOffMessage).
int emitNoteOff(const EventSink& sink, int note);
int emitNoteOffAt(const EventSink& sink, std::int32_t time, int note);
