// The list of command families of the part interpreter and the table built
// from them.
#include <array>

#include "control/control_commands.h"
#include "part/interpreter_commands.h"
#include "part/note_commands.h"
#include "part/part_command.h"

namespace {

// Add a family here (see part/part_command.h).
constexpr std::array<const CommandFamily*, 3> Families = {
    &interpreterCommands,
    &noteCommands,
    &controlCommands,
};

// An entry that no family fills stays empty, and findPartCommand relies on that to tell a missing
// command from a present one.
struct CommandTable {
    std::array<std::array<PartCommand, 256>, CommandPrefixCount> handlers{};
    std::array<PartCommand, CommandPrefixCount> otherwise{};
};

CommandTable buildTable() {
    CommandTable table;
    for (const CommandFamily* family : Families) {
        // Later families overwrite earlier ones: if two claim the same prefix and character, the
        // one further down in Families wins.
        for (const CommandEntry& entry : family->commands) {
            const auto prefix = static_cast<std::size_t>(entry.prefix);
            if (entry.character == AnyOtherCharacter) {
                table.otherwise[prefix] = entry.handler;
            } else if (entry.character >= 0 && entry.character < 256) {
                // The prefix picks the row, so '!' alone and '!' after At reach different
                // handlers.
                table.handlers[prefix][static_cast<std::size_t>(entry.character)] = entry.handler;
            }
        }
    }
    return table;
}

}  // namespace

std::span<const CommandFamily* const> partCommandFamilies() {
    return Families;
}

PartCommand findPartCommand(CommandPrefix prefix, int character) {
    // Built once, on the first call; later lookups only index into it.
    static const CommandTable table = buildTable();
    const auto p = static_cast<std::size_t>(prefix);
    // A character outside 0 to 255 must not index the row and goes straight to the prefix's
    // fallback.
    if (character >= 0 && character < 256) {
        if (PartCommand handler = table.handlers[p][static_cast<std::size_t>(character)]) {
            return handler;
        }
    }
    // Empty when no family registered AnyOtherCharacter for this prefix.
    return table.otherwise[p];
}
