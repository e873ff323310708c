// The waveform commands of a part: \W runs a definition once, \WR registers
// it to run at every note, \WR# frees the part's registrations.
#pragma once

#include <cstdint>

class PartState;
class SongContext;
class TempStream;

// \W(start, w, template ... [, E, length]) and \WR(start, w, template ...).
// The template is up to 50 words giving one MIDI message: numbers (hex
// allowed) and '?' for the places of the value.
void waveformCommand(SongContext& song, PartState& part, TempStream& in, int command);

// Runs every waveform registered by the current part for a note of length
// ticks from the part's time, in slot order, each ending one unit of its
// definition before the note ends (with continueFromNoteStart set: before
// the end of the whole tied note). A run whose length comes out at 0 or below
// sends its start value only.
void runRegisteredWaveforms(SongContext& song, PartState& part, std::int32_t length);
