// The extended commands: '*' followed by a keyword, which may be shortened,
// and its argument list.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "part/part_command.h"

extern const CommandFamily extendedCommands;

// A keyword as the musician sees it, for tools that complete or explain
// them: its full name and the shortest abbreviation accepted.
struct ExtendedKeywordName {
    std::string_view name;
    std::size_t minLength;
};

// Every keyword, in the order a word is matched against them.
std::vector<ExtendedKeywordName> extendedKeywordNames();
// The full name of the keyword that word abbreviates, "" for none.
std::string_view extendedKeywordFor(std::string_view word);
