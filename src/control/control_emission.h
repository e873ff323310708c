// Controller messages of the current part, with the volume scaling of the
// compatibility mode.
#pragma once

class SongContext;

// B0 controller value at the part's current time (value held to 7 bits).
void emitControl(SongContext& song, int controller, int value);

// The volume controller (7 or 11, the run's xController). In compatibility
// mode a drum voice gets none, and the parts other than the SSG parts map
// 64..127 onto 0..126.
void emitVolumeControl(SongContext& song, int value);
