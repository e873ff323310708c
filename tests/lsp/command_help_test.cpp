// The help that hovers show comes from the reference's table of commands:
// every command the compiler dispatches and every extended keyword has its
// row there, the table built into the program is the one in docs/mml.md, and
// a row in Markdown reads into its keys, form and meaning.
#include "lsp/command_help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "control/command_families.h"
#include "control/extended_commands.h"
#include "part/part_command.h"

namespace {

// A command as the table names it: "V", "@V", "\T"; "@" for the program
// change that takes any other character after '@'.
std::string keyOf(const CommandEntry& entry) {
    std::string key;
    if (entry.prefix == CommandPrefix::At) {
        key = "@";
    } else if (entry.prefix == CommandPrefix::Backslash) {
        key = "\\";
    }
    if (entry.character != AnyOtherCharacter) {
        key.push_back(static_cast<char>(entry.character));
    }
    return key;
}

TEST(CommandHelp, EveryDispatchedCommandHasItsRow) {
    for (const CommandFamily* family : partCommandFamilies()) {
        for (const CommandEntry& entry : family->commands) {
            const std::string key = keyOf(entry);
            EXPECT_NE(findCommandHelp(key), nullptr)
                << "no row for " << key << " (" << family->name << ")";
        }
    }
}

TEST(CommandHelp, EveryExtendedKeywordHasItsRow) {
    for (const ExtendedKeywordName& keyword : extendedKeywordNames()) {
        const std::string key = "*" + std::string(keyword.name);
        EXPECT_NE(findCommandHelp(key), nullptr) << "no row for " << key;
    }
}

TEST(CommandHelp, EveryStatementKindHasItsRow) {
    for (const char* key :
         {"A:", "C:", "D:", "I:", "J:", "M:", "N:", "O:", "P:", "R:", "S:", "W:", "X:"}) {
        EXPECT_NE(findCommandHelp(key), nullptr) << "no row for " << key;
    }
}

TEST(CommandHelp, TheBuiltInTableIsTheReferencesTable) {
    std::ifstream file(std::string(ZARVO_SOURCE_DIR) + "/docs/mml.md");
    const std::string reference((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    const std::size_t start = reference.find("<!-- command-help:start -->");
    const std::size_t end = reference.find("<!-- command-help:end -->");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::vector<CommandHelp> rows = parseCommandHelp(reference.substr(start, end - start));
    const std::vector<CommandHelp>& builtIn = commandHelpTable();
    ASSERT_EQ(rows.size(), builtIn.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].keys, builtIn[i].keys) << "row " << i;
        EXPECT_EQ(rows[i].form, builtIn[i].form) << "row " << i;
        EXPECT_EQ(rows[i].meaning, builtIn[i].meaning) << "row " << i;
    }
}

TEST(CommandHelp, RowsReadIntoKeysFormAndMeaning) {
    struct Case {
        const char* row;
        std::vector<std::string> keys;
        const char* form;
        const char* meaning;
    };
    const std::vector<Case> cases = {
        {"| `c` `d` | `c`[len] | a note ([Notes](#notes)) |",
         {"C", "D"},
         "`c`[len]",
         "a note (Notes)"},
        // A '|' of the cell is written "\|".
        {"| `\\|` | `\\|` ... `\\|`n | repeats ([Repeats](#repeats)) |",
         {"|"},
         "`|` ... `|`n",
         "repeats (Repeats)"},
        // Keywords keep their spelling; statements keep their colon.
        {"| `*Reverb` | `*Rev(`v`)` | reverb |", {"*Reverb"}, "`*Rev(`v`)`", "reverb"},
        {"| `P:` | `P` header | part statement |", {"P:"}, "`P` header", "part statement"},
        // A bracket that opens no link stays as it is.
        {"| `Q` | `Q`n | gate [a] (b) |", {"Q"}, "`Q`n", "gate [a] (b)"},
    };
    for (const Case& c : cases) {
        const std::string table =
            std::string("| Command | Form | Meaning |\n|---|---|---|\n") + c.row + "\n";
        const std::vector<CommandHelp> rows = parseCommandHelp(table);
        ASSERT_EQ(rows.size(), 1u) << c.row;
        EXPECT_EQ(rows[0].keys, c.keys) << c.row;
        EXPECT_EQ(rows[0].form, c.form) << c.row;
        EXPECT_EQ(rows[0].meaning, c.meaning) << c.row;
    }
}

}  // namespace
