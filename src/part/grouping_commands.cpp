// The commands that group notes: the tie, the tuplet and the track split.
#include "part/grouping_commands.h"

#include <array>

#include "part/tie_command.h"
#include "part/track_split.h"
#include "part/tuplet_command.h"

namespace {

constexpr std::array<CommandEntry, 4> Commands = {{
    {CommandPrefix::None, '^', tieCommand},
    {CommandPrefix::None, '{', tupletCommand},
    {CommandPrefix::None, '[', openSplitCommand},
    {CommandPrefix::None, ']', closeSplitCommand},
}};

}  // namespace

const CommandFamily groupingCommands = {"grouping commands", Commands, nullptr};
