// What an editor needs to know of a song's text without compiling it: its
// statements, and where macros, labels and include files are defined and
// used. The rules follow the first pass: a statement is its kind letter, a
// header up to ':' and a body up to ';' (outside double quotes, except in a
// part statement, where '*' reads up to its ')').
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Bytes [start, end) of the document.
struct TextSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    bool contains(std::size_t offset) const { return offset >= start && offset < end; }
};

struct Statement {
    char kind = 0;   // upper case
    TextSpan whole;  // the kind letter to the ';' included
    TextSpan header;
    TextSpan body;
};

enum class SymbolKind { NumberedMacro, NamedMacro, Label, IncludeFile };

struct SymbolMention {
    SymbolKind kind = SymbolKind::NumberedMacro;
    // As the compiler compares them: a macro number without leading zeros,
    // macro and label names folded to lower case, a file name as written.
    std::string key;
    TextSpan span;
    bool definition = false;
};

// The pieces of the music text of a part statement or a macro, as the part
// interpreter reads it.
enum class PieceKind {
    Command,           // a letter or sign that is a command by itself
    PrefixedCommand,   // '@' or '\' and the character after it
    ExtendedCommand,   // '*' and its keyword (span of both)
    NumberedMacroUse,  // 'M' and its number
    NamedMacroUse,     // '\'' and the name
    Comment,           // '::' to the next '::' or the line end
    Text,              // a double-quoted text
    Other,             // numbers, lengths, accidentals, parentheses, blanks
};

struct MusicPiece {
    PieceKind kind = PieceKind::Other;
    TextSpan span;
    // The command as the help table names it: "C", "@V", "\T", "*" with the
    // keyword as written, the macro's key for a use; empty for the rest.
    std::string key;
};

struct SongOutline {
    std::vector<Statement> statements;
    std::vector<SymbolMention> mentions;
};

SongOutline scanSong(std::string_view text);

// The pieces of the music text in span (a part statement's body or a macro's
// text).
std::vector<MusicPiece> scanMusic(std::string_view text, TextSpan span);

// True for the kinds whose body is music text: P, and the text of M and D.
bool holdsMusic(char kind);
// Where the music of a statement starts: a part's body, a macro's text after
// its number or name and comma.
TextSpan musicOf(std::string_view text, const Statement& statement);
// Folds a to z only, as the compiler compares names.
std::string foldedName(std::string_view name);

// The statement that holds offset; one that ends at the end of the text
// also holds the offset just behind it.
const Statement* statementAt(const SongOutline& outline, std::size_t offset);
std::string spanText(const std::string& text, TextSpan span);
// A text made one line of at most 60 bytes, blanks folded, for the detail
// beside a name.
std::string shortened(std::string text);
