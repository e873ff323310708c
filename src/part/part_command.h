// The command table of the part interpreter and how command families plug
// into it.
//
// Extension point. Every MML command of a part statement is reached through
// one table. A command family (the interpreter's own commands, notes and
// lengths, control commands, ...) lives in its own files and describes itself
// with a CommandFamily: an array of CommandEntry {prefix, character, handler}
// and an optional set-up function. To add a family:
//   1. define `extern const CommandFamily myFamily;` in the family's header
//      and its entries in the family's .cpp,
//   2. add `&myFamily` to the list in control/command_families.cpp.
// A character may be claimed by one family only (a test checks this).
// Characters nobody claims give warning 8.
//
// A handler is called with the command character already read (letters upper
// case; after '@' or '\' the character that follows the prefix) and reads its
// own arguments from `in`. `part` is the song's currentPart at the moment of
// the call. The set-up functions run while the SongContext is being built,
// after the stream set-up and before the initial messages (that is where the
// preset waveforms and the track split's hooks are installed).
#pragma once

#include <cstdint>
#include <span>

class SongContext;
class PartState;
class TempStream;

using PartCommand = void (*)(SongContext& song, PartState& part, TempStream& in, int command);

enum class CommandPrefix : std::uint8_t { None, At, Backslash };
constexpr int CommandPrefixCount = 3;

// An entry with this character stands for "the prefix followed by any
// character that no other entry claims" (the program change '@' n).
constexpr int AnyOtherCharacter = -1;

struct CommandEntry {
    CommandPrefix prefix;
    int character;  // upper case for letters
    PartCommand handler;
};

struct CommandFamily {
    const char* name;
    std::span<const CommandEntry> commands;
    void (*setUp)(SongContext& song);  // may be null
};

// The families the interpreter dispatches to, in the order their set-up
// runs; installed before pass 2 by the layer that knows them all.
void installCommandFamilies(std::span<const CommandFamily* const> families);
std::span<const CommandFamily* const> installedCommandFamilies();

// The handler for a command, or null when no installed family claims it.
PartCommand findPartCommand(CommandPrefix prefix, int character);
