// Writing the code of one waveform definition, item by item and duration by
// duration, within its bound and always closed by the end byte 127.
//
// Used by the W statement and by the SSG voice definitions (S statement):
//   WaveformCodeWriter writer = startWaveformCode(definition, unit);
//   writer.change(10);       writer.duration(2);
//   writer.command(waveform_code::Loop, 1, 3);   writer.duration(0);
//   writer.finish();
//   markAfterErrors(definition, lastErrorBefore);
// The code holds at most MaxWaveformData bytes before its closing 127: the
// byte that would be the 451st is error 32 "多すぎます", a 127 is written in
// its place and the definition ends; every later write does nothing and gives
// false. A command is written whole or not at all, so that an end never
// stands where an operand belongs.
#pragma once

#include <cstdint>

#include "waveform/waveform_code.h"

constexpr int MaxWaveformData = 450;

struct WaveformCodeWriter {
    WaveformDefinition* definition = nullptr;
    int next = 0;  // index into definition->code
    bool ended = false;

    // A change of any size: prefix bytes 100 or 156, then -99..99.
    bool change(int value);
    // GoTo, Set or Select with one operand, Loop with two; each operand is
    // written as one byte (its low 8 bits).
    bool command(std::uint8_t code, int first, int second = 0);
    // Units 0 or more: one byte 100 per full hundred, then the rest.
    bool duration(int units);
    // The closing 127, unless the code has already ended.
    void finish();

  private:
    // False once the code has ended; error 32 and the end when the bytes do
    // not fit.
    bool room(int bytes);
    bool put(int byte);
};

// Defines the definition anew (header 0, empty code, the unit) and gives the
// writer of its code.
WaveformCodeWriter startWaveformCode(WaveformDefinition& definition, std::int16_t unit);

// After a statement that reported an error (runState.lastErrorCode not 0) the
// definition cannot be played: its unit becomes -1 when lastErrorBefore (the
// runState.lastErrorCode when the statement began) was 0, else -2.
void markAfterErrors(WaveformDefinition& definition, std::int16_t lastErrorBefore);
