// The melody commands of a part: notes, rests, the default length, octaves,
// the gate, the key signature and the zero length.
#pragma once

#include "part/part_command.h"

extern const CommandFamily noteCommands;
