// The generator of continuous changes and waveforms: one command becomes a
// whole series of timed messages, all written at once ahead of the part.
#pragma once

#include <cstdint>

#include "control/change_message.h"

class SongContext;

// curveOrWave at or above this selects waveform definition curveOrWave - 30000.
constexpr std::int32_t WaveformSelector = 30000;

// generateChange(song, count, messageTemplate, kind, start, end, length,
//                curveOrWave)
//
// Writes the messages of one change for song.currentPart, each with
// emitEventAt at the part's time plus its offset; the part's own time does
// not move. messageTemplate holds count words (see makeChangeMessage); every
// message is the template with the value in its marked places.
//
// Curve mode (curveOrWave below WaveformSelector): the value moves from start
// to end over length ticks along the power curve curveOrWave + 1 of the
// elapsed fraction; a negative curveOrWave is the mirrored curve of its
// magnitude, which moves fast first. The start value goes out at once, then a
// new value each time the curve has moved by a whole step, no sooner than one
// step period after the previous message (Value: length / (|end - start| /
// controlStep), PitchBend: bendPeriod, Tempo: tempoPeriod; each at least 1),
// and the end value exactly at the end of the length. A length of 0 or below
// is one message with the end value. Tempo steps that reach 0 or below are
// error 20 and send nothing; the run goes on.
void generateChange(SongContext& song, int count, const std::int16_t* messageTemplate,
                    ChangeKind kind, std::int32_t start, std::int32_t end, std::int32_t length,
                    std::int32_t curveOrWave);
