// The commands that join notes: & (extend the sounding notes), % (bend
// slur) and $ (portamento slur).
#pragma once

class SongContext;
class PartState;
class TempStream;

// &: the sounding notes end now instead of at their gate time.
void extendNotesCommand(SongContext& song, PartState& part, TempStream& in, int command);
// %: the next note bends the sounding note (with /P: portamento of time 0).
void bendSlurCommand(SongContext& song, PartState& part, TempStream& in, int command);
// $: the next note glides from the sounding note by portamento.
void portamentoSlurCommand(SongContext& song, PartState& part, TempStream& in, int command);
