// The interpreter's own commands: part selection, comments, repeat bars and
// the commands that are read and ignored.
#pragma once

#include "part/part_command.h"

extern const CommandFamily interpreterCommands;
