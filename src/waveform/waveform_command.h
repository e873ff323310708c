// The waveform commands of a part: \W runs a definition once, \WR registers
// it to run at every note, \WR# frees the part's registrations.
#pragma once

class PartState;
class SongContext;
class TempStream;

// \W(start, w, template ... [, E, length]) and \WR(start, w, template ...).
// The template is up to 50 words giving one MIDI message: numbers (hex
// allowed) and '?' for the places of the value.
void waveformCommand(SongContext& song, PartState& part, TempStream& in, int command);
