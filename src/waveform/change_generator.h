// The generator of continuous changes and waveforms: one command becomes a
// whole series of timed messages, all written at once ahead of the part.
#pragma once

#include <cstdint>

#include "part/event_sink.h"
#include "waveform/change_message.h"

// curveOrWave at or above this selects waveform definition curveOrWave - 30000.
constexpr std::int32_t WaveformSelector = 30000;
// The length of a waveform run that only the end of its definition stops.
constexpr std::int32_t NoLength = -1;

// generateChange(sink, count, messageTemplate, kind, start, end, length,
//                curveOrWave)
//
// Writes the messages of one change into sink, each with emitEventAt at the
// time of the sink's part plus its offset; the part's own time does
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
// is one message with the end value.
//
// Waveform mode: definition w = curveOrWave - WaveformSelector (0..23) plays
// from start (end is not used): its start value at once, then one message
// each time its value changes after a hold. A length of 0 sends the start
// value only; NoLength (any negative length) runs to the end of the code. An
// undefined definition, or one whose unit is negative (a statement with
// errors), is error 28 and sends nothing. With continueFromNoteStart set the
// run passes silently over the part of a tied note already played
// (sinceNoteOn - lastLength) and ends one unit before the whole note's end.
// In compatibility mode 3 the start is the part's velocity / 8, durations
// count timebase x tempo / 4000 ticks a unit and 7-bit values are sent x 8.
// Every run ends: after 65,536 code steps without its time moving on, and,
// without a length, after 65,536 quarter notes or 100,000 messages (each
// error 32); without a length a GoTo ends the run like the end byte.
//
// Tempo values at or below 0 are error 20 and send nothing; a PitchBend
// outside -8192..8191 is error 20. The run goes on in both cases.
void generateChange(const EventSink& sink, int count, const std::int16_t* messageTemplate,
                    ChangeKind kind, std::int32_t start, std::int32_t end, std::int32_t length,
                    std::int32_t curveOrWave);

// What the two modes share while a run lasts.
struct ChangeRun {
    EventSink sink;
    ChangeMessage message;
    std::int32_t origin = 0;  // the part's time when the run began
    bool timesEight = false;  // 7-bit values x 8 (waveforms, compatibility mode 3)
};

// Puts d into the message and writes it at origin + t, unless silent. Gives
// the d that the run goes on from (a 7-bit value kept to -8192..8191).
std::int32_t sendChangeValue(ChangeRun& run, std::int32_t d, std::int64_t t, bool silent);
