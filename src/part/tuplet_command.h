// The tuplet { notes } length: a group of notes played in the given total
// length, by measuring the group first and then playing it with a default
// length scaled to fit.
#pragma once

class SongContext;
class PartState;
class TempStream;

// Inside the group only notes, rests, ties, O < > Q and V are allowed, and
// their lengths are written without numbers: each lasts one unit of the
// group. A group that cannot be measured (cut short, shorter than one
// default length) is consumed and not played.
void tupletCommand(SongContext& song, PartState& part, TempStream& in, int command);
