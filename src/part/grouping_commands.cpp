// The commands that group notes: the tie, the tuplet and the track split.
#include "part/grouping_commands.h"

#include <array>

#include "part/tie_command.h"

namespace {

constexpr std::array<CommandEntry, 1> Commands = {{
    {CommandPrefix::None, '^', tieCommand},
}};

}  // namespace

const CommandFamily groupingCommands = {"grouping commands", Commands, nullptr};
