// The extended commands: '*' followed by a keyword, which may be shortened,
// and its argument list.
#pragma once

#include "part/part_command.h"

extern const CommandFamily extendedCommands;
