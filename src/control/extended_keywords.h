// What the keywords of the extended commands do, except the byte lists of
// F0, F7 and Message. Each handler reads its own arguments at `in`, which
// stands behind the keyword, and acts on `part`; `parameter` is the one
// number the keyword table gives it.
#pragma once

class PartState;
class SongContext;
class TempStream;

constexpr int RegisteredParameter = 1;
constexpr int NonRegisteredParameter = 0;

// The value form (parseContinuousChange): controller `parameter`, the pitch
// bend, the tempo and the master volume. Tempo and a master volume change
// belong to no part.
void valueController(SongContext& song, PartState& part, TempStream& in, int controller);
void pitchBendKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
void tempoKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
void masterVolumeKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);

// The argument-list form.
void monoKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
void polyKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
void sensitivityKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
// RegisteredParameter or NonRegisteredParameter.
void parameterKeyword(SongContext& song, PartState& part, TempStream& in, int kind);
void channelKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
// One value for controller `parameter` (Hold, Sostenuto, Soft).
void controllerKeyword(SongContext& song, PartState& part, TempStream& in, int controller);
void controlKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
void programKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
void portamentoTimeKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
void trackKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
void resetKeyword(SongContext& song, PartState& part, TempStream& in, int parameter);
