// The volume controller command X and the pan command @P.
#pragma once

class SongContext;
class PartState;
class TempStream;

// X n: the volume controller of the run (11, or 7 with /XV).
void volumeCommand(SongContext& song, PartState& part, TempStream& in, int command);
// @P n: controller 10; in compatibility mode 0 to 255, halved.
void panCommand(SongContext& song, PartState& part, TempStream& in, int command);
