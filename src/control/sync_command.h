// The synchronisation command @T: with one part, with the furthest part, for
// all parts, and the part's sync offset.
#pragma once

class SongContext;
class PartState;
class TempStream;

void syncCommand(SongContext& song, PartState& part, TempStream& in, int command);
