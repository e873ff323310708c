// What the keywords of the extended commands do, except the byte lists of
// F0, F7 and Message. Each handler reads its own arguments at `in`, which
// stands behind the keyword, and acts on song.currentPart; `parameter` is the
// one number the keyword table gives it.
#pragma once

class SongContext;
class TempStream;

constexpr int RegisteredParameter = 1;
constexpr int NonRegisteredParameter = 0;

// The value form (parseContinuousChange): controller `parameter`, the pitch
// bend, the tempo and the master volume. Tempo and a master volume change
// belong to no part.
void valueController(SongContext& song, TempStream& in, int controller);
void pitchBendKeyword(SongContext& song, TempStream& in, int parameter);
void tempoKeyword(SongContext& song, TempStream& in, int parameter);
void masterVolumeKeyword(SongContext& song, TempStream& in, int parameter);

// The argument-list form.
void monoKeyword(SongContext& song, TempStream& in, int parameter);
void polyKeyword(SongContext& song, TempStream& in, int parameter);
void sensitivityKeyword(SongContext& song, TempStream& in, int parameter);
// RegisteredParameter or NonRegisteredParameter.
void parameterKeyword(SongContext& song, TempStream& in, int kind);
void channelKeyword(SongContext& song, TempStream& in, int parameter);
// One value for controller `parameter` (Hold, Sostenuto, Soft).
void controllerKeyword(SongContext& song, TempStream& in, int controller);
void controlKeyword(SongContext& song, TempStream& in, int parameter);
void programKeyword(SongContext& song, TempStream& in, int parameter);
void portamentoTimeKeyword(SongContext& song, TempStream& in, int parameter);
void trackKeyword(SongContext& song, TempStream& in, int parameter);
void resetKeyword(SongContext& song, TempStream& in, int parameter);
