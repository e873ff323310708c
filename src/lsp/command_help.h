// The one-line help of every statement, command and extended keyword. It
// is read from the table "Commands at a glance" of the MML reference, built
// into the program, so the editor's help and the reference cannot differ.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandHelp {
    // As the pieces of the outline name them: "P:" for a statement, "C",
    // "@V", "\T" for commands (letters in upper case), "*Reverb" for a
    // keyword in its full spelling.
    std::vector<std::string> keys;
    std::string form;     // Markdown, as in the reference
    std::string meaning;  // Markdown, the reference's links left as their text
};

// Every row of the table, in its order.
const std::vector<CommandHelp>& commandHelpTable();
// The rows of a table in Markdown (the part between the markers of the
// reference), for the build and for tests.
std::vector<CommandHelp> parseCommandHelp(std::string_view markdown);
// The row for a key, or null.
const CommandHelp* findCommandHelp(std::string_view key);
// The hover text of a row: its form and its meaning.
std::string commandHelpText(const CommandHelp& help);
