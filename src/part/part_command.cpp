// The command table of the part interpreter, built from the installed
// families.
#include "part/part_command.h"

#include <array>

namespace {

// Finds the handler of a command by direct lookup from its prefix and character.
// installCommandFamilies fills a row of 256 slots and one fallback for each prefix, and
// findPartCommand reads them. Installing has to come first, as every lookup gives null until then.
struct CommandTable {
    std::span<const CommandFamily* const> families;
    std::array<std::array<PartCommand, 256>, CommandPrefixCount> handlers{};
    std::array<PartCommand, CommandPrefixCount> otherwise{};
};

CommandTable table;

}  // namespace

void installCommandFamilies(std::span<const CommandFamily* const> families) {
    table = CommandTable{};
    // Only the view is kept, so the list behind it must outlive its use here.
    table.families = families;
    for (const CommandFamily* family : families) {
        for (const CommandEntry& entry : family->commands) {
            const auto prefix = static_cast<std::size_t>(entry.prefix);
            if (entry.character == AnyOtherCharacter) {
                table.otherwise[prefix] = entry.handler;
            } else if (entry.character >= 0 && entry.character < 256) {
                table.handlers[prefix][static_cast<std::size_t>(entry.character)] = entry.handler;
            }
        }
    }
}

std::span<const CommandFamily* const> installedCommandFamilies() {
    return table.families;
}

PartCommand findPartCommand(CommandPrefix prefix, int character) {
    const auto p = static_cast<std::size_t>(prefix);
    if (character >= 0 && character < 256) {
        // An empty slot is null and falls through to the prefix's fallback, which may be null too.
        if (PartCommand handler = table.handlers[p][static_cast<std::size_t>(character)]) {
            return handler;
        }
    }
    return table.otherwise[p];
}
