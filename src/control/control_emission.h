// Controller messages of a part, with the volume scaling of the
// compatibility mode.
#pragma once

class PartState;
class SongContext;
struct EventSink;

// B0 controller value at the part's current time (value held to 7 bits).
void emitControl(const EventSink& sink, int controller, int value);

// The volume controller (7 or 11, the run's xController). In compatibility
// mode a drum voice gets none, and the parts other than the SSG parts map
// 64..127 onto 0..126.
void emitVolumeControl(SongContext& song, PartState& part, int value);
