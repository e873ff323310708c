// The command family of waveforms and glides in a part statement: \W, \WR,
// \WR# and _, and its set-up for a song.
#pragma once

#include "part/part_command.h"

// Its set-up lets notes and ties run the registered waveforms and installs
// the preset definitions of compatibility level 3.
extern const CommandFamily waveformCommands;
