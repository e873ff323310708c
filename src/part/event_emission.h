// Where every MIDI message of pass 2 goes: the part's own stream at its
// current time, or a free internal track at an absolute time.
#pragma once

#include <cstdint>

class SongContext;

// Writes the message for currentPart at its current time: into its own stream
// with its pendingDelta (then 0), or, while a track split is open, through
// emitEventAt at the working part's time. Gives the stream number or -1.
// The channel nibble is merged into bytes[0] in place.
int emitEvent(SongContext& song, std::uint8_t* bytes, int length);

// Writes the message at an absolute time (a negative one counts as 0) into
// the lowest internal track whose time is not later, tagged with
// currentPart's output track and channel. Gives the track number, or -1 after
// error 15 when every internal track is already past the time.
int emitEventAt(SongContext& song, std::int32_t time, std::uint8_t* bytes, int length);

// The lowest-numbered internal track whose time is at or before time, or -1.
int findFreeInternalTrack(const SongContext& song, std::int32_t time);

// emitEvent of the deleted event 00 00 00, which carries only its delta time.
int emitNullEvent(SongContext& song);

// emitEvent of a note-off written as a note-on with velocity 0.
int emitNoteOff(SongContext& song, int note);
