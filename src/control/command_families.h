// Every command family of the part interpreter, from the interpreter's own
// commands up to the control commands.
#pragma once

#include <span>

#include "part/part_command.h"

// The families in the order their set-up runs.
std::span<const CommandFamily* const> partCommandFamilies();
