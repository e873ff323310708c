// Events of the song-wide statements: the conductor track at a given time,
// and the end of a statement met where an argument was expected.
#pragma once

#include <cstdint>

class SongContext;
class TempStream;

// Stores the message on the conductor track at time, on part 1's channel.
// Gives the internal track used, or -1 (error 15).
int emitConductorEvent(SongContext& song, std::int32_t time, std::uint8_t* bytes, int length);

// True for a ';', a ^Z or the end of the work file read as ch. The character
// is then given back, so that skipping the statement stops at this end and
// not at the end of the next statement.
bool giveBackStatementEnd(TempStream& in, int ch);
