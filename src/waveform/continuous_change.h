// The value form of the controller-like commands: one value, or a change
// from a start to an end value over a length.
#pragma once

#include <cstdint>

#include "waveform/change_message.h"

class FileStream;
struct EventSink;

// parseContinuousChange(sink, in, messageTemplate, count, kind)
//
// Reads, at `in`, one of
//   (v)
//   (start, end [,] length [, curve [, wave]])
// for sink's part and writes into sink the message messageTemplate (count words;
// a negative word marks where the value goes, see makeChangeMessage) with the
// value of `kind`.
//
// (v), and a curve whose start equals its end or whose length is 0, is one
// message: Value and PitchBend with emitEvent at the part's time, Tempo with
// emitEventAt at the part's time. A value out of range is error 20; a Value
// is then held to 0..127, a PitchBend still written as the 7-bit halves of
// v + 8192, a Tempo below 1 not written at all.
//
// Otherwise generateChange runs with curve (-29999..29999, default 0) or,
// when a wave number (0..19) is given, with waveform definition `wave`. A
// waveform has no use for the end value: it runs also when start equals end,
// and a length of 0 sends its start value only. An undefined definition, or
// one that a statement with errors left, is error 28 and sends nothing.
// Numbers may be hexadecimal (xB0); the length may be tied (4^8) and a length
// below 0 counts as 0.
//
// A missing '(' or ')' is error 33 and a missing start or end value error 7;
// a curve or wave number out of range is error 20. In those cases nothing is
// written, and after the '(' the list is passed over up to its ')'.
//
// Tempo and the other messages of no part are given a conductorSink.
void parseContinuousChange(const EventSink& sink, FileStream& in,
                           const std::int16_t* messageTemplate, int count, ChangeKind kind);
