// The waveform mode of the change generator: a definition's code played as
// value changes and holds, with its jumps and loops.
#pragma once

#include <cstdint>

#include "waveform/change_generator.h"

// Plays waveform definition w for run (see generateChange for what it sends
// and how it ends).
void runWaveform(ChangeRun& run, std::int32_t w, std::int32_t start, std::int32_t length);
