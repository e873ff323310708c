// The velocity commands: V and @V (value, envelope, random period), @< and
// @> (steps and their envelope form).
#pragma once

class SongContext;
class PartState;
class TempStream;

// V and @V.
void velocityCommand(SongContext& song, PartState& part, TempStream& in, int command);
// @< (command '<') and @> (command '>').
void velocityStepCommand(SongContext& song, PartState& part, TempStream& in, int command);
