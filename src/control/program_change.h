// The program change command @ n, with the voice selection of the
// compatibility mode.
#pragma once

class SongContext;
struct EventSink;
class PartState;
class TempStream;

// '@' followed by a character no other '@' command claims; that character is
// the first of the number.
void programChangeCommand(SongContext& song, PartState& part, TempStream& in, int command);

constexpr int FirstProgram = 1;
constexpr int LastProgram = 128;

// C0 (program - 1) into sink (program FirstProgram to
// LastProgram), one tick before the part's time.
void emitProgramChange(const EventSink& sink, int program);
