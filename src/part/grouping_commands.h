// The commands that group notes: the tie, the tuplet and the track split.
#pragma once

#include "part/part_command.h"

extern const CommandFamily groupingCommands;
