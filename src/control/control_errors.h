// The diagnostics the control commands report, by name.
#pragma once

namespace control_error {
constexpr int MissingNumber = 7;
constexpr int NoNote = 13;
constexpr int OutOfRange = 20;
constexpr int NoWaveformSlot = 29;
constexpr int TooMany = 32;
constexpr int Syntax = 33;
constexpr int InsideSplit = 41;
constexpr int CannotSync = 42;
}  // namespace control_error
