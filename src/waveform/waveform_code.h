// The code of a waveform definition: its bytes, with the header at position
// 0, and how elements and durations are found in it.
//
// An element is an item followed by a duration. Items: a change (a signed
// byte -99..99 after as many prefix bytes 100 (+100 each) or 156 (-100 each)
// as it needs), GoTo k, Loop k c, Set v, Select m (one byte operands; v is
// signed), or End.
// A duration is bytes 100 (100 units each) and a last byte 0..99. The header
// counts as the duration before the first item.
#pragma once

#include <cstdint>

#include "part/waveform_records.h"

namespace waveform_code {
constexpr std::uint8_t ChangePrefix = 100;
constexpr std::uint8_t NegativePrefix = 156;  // -100 as a signed byte
constexpr std::uint8_t GoTo = 101;
constexpr std::uint8_t Loop = 102;
constexpr std::uint8_t Set = 110;
constexpr std::uint8_t Select = 120;
constexpr std::uint8_t End = 127;
constexpr int DurationPrefix = 100;
constexpr int PrefixStep = 100;
}  // namespace waveform_code

// Header and code together.
constexpr int WaveformProgramSize = 1 + WaveformCodeSize;

// The byte at a program position (0 the header), or -1 outside the program.
int programByte(const WaveformDefinition& definition, int position);

// The operand bytes that follow a command byte; 0 for a change byte.
int commandOperands(int byte);

// A change byte of 100 or more in size does not finish its item.
bool continuesChange(int byte);

// Where element k (counted from 1; k of 1 or less is the first) starts, or -1
// when the code ends before it: the end item and the end of the program both
// close the code.
int elementStart(const WaveformDefinition& definition, int k);
