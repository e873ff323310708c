// The list of command families of the part interpreter.
#include "control/command_families.h"

#include <array>

#include "control/control_commands.h"
#include "control/extended_commands.h"
#include "control/waveform_family.h"
#include "part/grouping_commands.h"
#include "part/interpreter_commands.h"
#include "part/note_commands.h"

namespace {

// Add a family here (see part/part_command.h).
constexpr std::array<const CommandFamily*, 6> Families = {
    &interpreterCommands, &noteCommands,     &groupingCommands,
    &controlCommands,     &waveformCommands, &extendedCommands,
};

}  // namespace

std::span<const CommandFamily* const> partCommandFamilies() {
    return Families;
}
