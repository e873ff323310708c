// The control commands of a part statement: velocity, volume, tempo, pan,
// program, detune, synchronisation, note connections and the chord.
#pragma once

#include "part/part_command.h"

extern const CommandFamily controlCommands;
