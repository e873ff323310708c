// @D of the compatibility mode: the SSG detune, and the rhythm keys struck on
// the rhythm part.
#pragma once

class SongContext;
class PartState;
class TempStream;

void detuneCommand(SongContext& song, PartState& part, TempStream& in, int command);
