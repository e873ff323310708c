// What the editor asks about a place in a song.
#include "lsp/song_features.h"

#include <algorithm>

#include "control/extended_commands.h"
#include "lsp/command_help.h"
#include "lsp/song_completion.h"

namespace {

// The mention under the cursor; a cursor just behind a word still names it.
const SymbolMention* mentionAt(const SongOutline& outline, std::size_t offset) {
    // Both ends count, so a mention at bytes 4 to 7 is found for offset 7 too. Where two mentions
    // touch, the earlier one wins. The pointer leads into the outline, which must outlive it.
    for (const SymbolMention& mention : outline.mentions) {
        if (offset >= mention.span.start && offset <= mention.span.end) {
            return &mention;
        }
    }
    return nullptr;
}

// Compares plain characters, so the bytes of a multi-byte character are not taken for blanks and
// the sign of char does not matter.
bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The command the cursor is on: the piece under it, or for an argument
// (a number, a length, an accidental) the command it belongs to.
const MusicPiece* commandPieceAt(const std::vector<MusicPiece>& pieces, const std::string& text,
                                 std::size_t offset) {
    // The latest piece that is a command or a macro use; an argument under the cursor is credited
    // to it. The result points into the caller's vector.
    const MusicPiece* last = nullptr;
    for (const MusicPiece& piece : pieces) {
        if (piece.span.start > offset) {
            break;
        }
        // A cursor inside a comment or a quoted text names no command. One that lies before the
        // cursor is stepped over and leaves the last command in place.
        if (piece.kind == PieceKind::Comment || piece.kind == PieceKind::Text) {
            last = piece.span.contains(offset) ? nullptr : last;
            if (piece.span.contains(offset)) {
                return nullptr;
            }
            continue;
        }
        if (piece.kind != PieceKind::Other) {
            last = &piece;
        }
        if (piece.span.contains(offset)) {
            if (piece.kind != PieceKind::Other) {
                return &piece;
            }
            // An argument follows its command without a blank between.
            if (last == nullptr) {
                return nullptr;
            }
            // The byte under the cursor is checked too, so a cursor on a blank finds nothing. In
            // "c4 8" offset 1 gives the c, while offsets 2 and 3 give nothing because of the blank
            // at 2.
            for (std::size_t i = last->span.end; i <= offset && i < text.size(); ++i) {
                if (isBlank(text[i])) {
                    return nullptr;
                }
            }
            return last;
        }
    }
    return nullptr;
}

// Holds copies rather than pointers, because the scanned outline of each file is gone once
// findDefinitions moves on to the next. The spans count in this text, not in the text the editor
// asked about.
struct Definition {
    std::string path;
    std::string text;
    Statement statement;
    TextSpan name;
};

// Every definition of the symbol in the files of the song, the file asked
// about first.
std::vector<Definition> findDefinitions(const Workspace& workspace, const std::string& path,
                                        const std::string& text, SymbolKind kind,
                                        const std::string& key) {
    std::vector<Definition> found;
    for (const SongFileText& file : workspace.songTexts(path, text)) {
        const SongOutline outline = scanSong(file.text);
        for (const SymbolMention& mention : outline.mentions) {
            // Keys are compared, not the written names, so a use of M07 finds a macro defined as
            // 7. Duplicate definitions are all kept, in the order the files and statements come.
            if (mention.definition && mention.kind == kind && mention.key == key) {
                const Statement* statement = statementAt(outline, mention.span.start);
                found.push_back(
                    {file.path, file.text, statement ? *statement : Statement{}, mention.span});
            }
        }
    }
    return found;
}

// Joins the general help on macro use with the source of the first definition found. A missing
// help entry only leaves its part out; the hover itself is still given.
std::optional<HoverAnswer> macroHover(const Workspace& workspace, const std::string& path,
                                      const std::string& text, const MusicPiece& piece) {
    const bool numbered = piece.kind == PieceKind::NumberedMacroUse;
    const CommandHelp* help = findCommandHelp(numbered ? "M" : "'");
    std::string markdown = help != nullptr ? commandHelpText(*help) : std::string{};
    const std::vector<Definition> definitions =
        findDefinitions(workspace, path, text,
                        numbered ? SymbolKind::NumberedMacro : SymbolKind::NamedMacro, piece.key);
    if (!definitions.empty()) {
        const Definition& definition = definitions.front();
        markdown +=
            "\n\n```mml\n" + spanText(definition.text, definition.statement.whole) + "\n```";
    } else if (!piece.key.empty()) {
        markdown += "\n\n(not defined in this song)";
    }
    return HoverAnswer{markdown, piece.span};
}

// Turns a piece into the key its help is filed under, falling back from the particular to the
// general: an unknown keyword gives the help on '*' alone, and an unknown prefixed command gives
// the help on its prefix.
std::string helpKeyOf(const MusicPiece& piece) {
    if (piece.kind == PieceKind::ExtendedCommand) {
        const std::string_view keyword = extendedKeywordFor(piece.key.substr(1));
        return keyword.empty() ? std::string("*") : "*" + std::string(keyword);
    }
    if (piece.kind == PieceKind::PrefixedCommand && findCommandHelp(piece.key) == nullptr) {
        // '@' and any other character is the program change.
        return piece.key.substr(0, 1);
    }
    return piece.key;
}

// Expects the upper case letter that scanSong stores. A statement's kind is whatever character
// stands first, so the default must stay for those with no meaning here.
OutlineKind outlineKindOf(char kind) {
    switch (kind) {
        case 'P':
            return OutlineKind::Part;
        case 'C':
            return OutlineKind::Comment;
        case 'M':
        case 'D':
            return OutlineKind::Macro;
        case 'N':
            return OutlineKind::Include;
        case 'O':
            return OutlineKind::Options;
        case 'I':
        case 'X':
        case 'R':
            return OutlineKind::Text;
        case 'A':
            return OutlineKind::Label;
        case 'J':
            return OutlineKind::Jump;
        case 'W':
            return OutlineKind::Waveform;
        default:
            return OutlineKind::Other;
    }
}

}  // namespace

// Gives help in two places: on the kind letter of a statement, and on a command inside music.
// Headers, macro names and the bodies of other kinds give no answer.
std::optional<HoverAnswer> hoverAt(const Workspace& workspace, const std::string& path,
                                   const std::string& text, std::size_t offset) {
    const SongOutline outline = scanSong(text);
    const Statement* statement = statementAt(outline, offset);
    if (statement == nullptr) {
        return std::nullopt;
    }
    if (offset == statement->whole.start) {
        // The ':' keeps the help on the M statement apart from the help on the M command in music.
        // The braces matter: they build a string of these two characters, whereas parentheses
        // would read the first as a repeat count.
        const CommandHelp* help = findCommandHelp(std::string{statement->kind, ':'});
        if (help == nullptr) {
            return std::nullopt;
        }
        return HoverAnswer{commandHelpText(*help), {offset, offset + 1}};
    }
    if (!holdsMusic(statement->kind)) {
        return std::nullopt;
    }
    const TextSpan music = musicOf(text, *statement);
    // The end is outside the music, so the closing ';' gives no hover.
    if (offset < music.start || offset >= music.end) {
        return std::nullopt;
    }
    const std::vector<MusicPiece> pieces = scanMusic(text, music);
    const MusicPiece* piece = commandPieceAt(pieces, text, offset);
    if (piece == nullptr) {
        return std::nullopt;
    }
    if (piece->kind == PieceKind::NumberedMacroUse || piece->kind == PieceKind::NamedMacroUse) {
        return macroHover(workspace, path, text, *piece);
    }
    const CommandHelp* help = findCommandHelp(helpKeyOf(*piece));
    if (help == nullptr) {
        return std::nullopt;
    }
    return HoverAnswer{commandHelpText(*help), piece->span};
}

// Answers with a list, since a name may be defined more than once. Asked on a definition, it finds
// that definition as well, because a mention's key is the same whether it defines or uses.
std::vector<FilePlace> definitionsAt(const Workspace& workspace, const std::string& path,
                                     const std::string& text, std::size_t offset) {
    const SongOutline outline = scanSong(text);
    const SymbolMention* mention = mentionAt(outline, offset);
    if (mention == nullptr) {
        return {};
    }
    if (mention->kind == SymbolKind::IncludeFile) {
        const std::string file = workspace.resolveInclude(path, mention->key);
        if (file.empty()) {
            return {};
        }
        // An include has no defining statement, so the place is the very start of the file it
        // names.
        return {{file, {0, 0}}};
    }
    std::vector<FilePlace> places;
    for (const Definition& definition :
         findDefinitions(workspace, path, text, mention->kind, mention->key)) {
        places.push_back({definition.path, definition.name});
    }
    return places;
}

// Scans the files of the song again on each request and keeps the mentions whose kind and key
// match the one under the cursor. Nothing is cached between calls.
std::vector<FilePlace> referencesAt(const Workspace& workspace, const std::string& path,
                                    const std::string& text, std::size_t offset,
                                    bool withDefinitions) {
    const SongOutline outline = scanSong(text);
    const SymbolMention* mention = mentionAt(outline, offset);
    if (mention == nullptr) {
        return {};
    }
    const SymbolKind kind = mention->kind;
    // An include file is the same file whatever case its name is written in.
    const std::string key = kind == SymbolKind::IncludeFile
                                ? workspace.resolveInclude(path, mention->key)
                                : mention->key;
    std::vector<FilePlace> places;
    for (const SongFileText& song : workspace.songTexts(path, text)) {
        const std::string& file = song.path;
        // Taking the member directly keeps the temporary outline alive for the whole loop. Passing
        // it through a function that returns a reference would not give the same promise.
        for (const SymbolMention& other : scanSong(song.text).mentions) {
            // Include mentions are never marked as definitions, so withDefinitions has no effect
            // on them.
            if (other.kind != kind || (other.definition && !withDefinitions)) {
                continue;
            }
            // Each name is resolved from the file it is written in, not from the file the question
            // came from, as the same name may lead elsewhere there.
            const std::string otherKey = kind == SymbolKind::IncludeFile
                                             ? workspace.resolveInclude(file, other.key)
                                             : other.key;
            // An include that cannot be resolved has an empty key. Without the second test it
            // would match every other unresolved include.
            if (otherKey == key && !key.empty()) {
                places.push_back({file, other.span});
            }
        }
    }
    return places;
}

// Makes one entry for each statement, in text order. A name starts as the kind letter and the
// header, and is replaced when the body defines something or names an include.
std::vector<OutlineEntry> outlineOf(const std::string& text) {
    const SongOutline outline = scanSong(text);
    std::vector<OutlineEntry> entries;
    for (const Statement& statement : outline.statements) {
        OutlineEntry entry;
        entry.kind = outlineKindOf(statement.kind);
        entry.whole = statement.whole;
        // Until a better name is found, the kind letter alone serves as the name's place, so
        // nameSpan always lies within whole.
        entry.nameSpan = {statement.whole.start, statement.whole.start + 1};
        std::string name(1, statement.kind);
        const std::string header = shortened(spanText(text, statement.header));
        if (!header.empty()) {
            name += " " + header;
        }
        for (const SymbolMention& mention : outline.mentions) {
            // Mentions of the whole song are listed together, so the bounds pick out those of this
            // statement. Macro uses inside the music are no definitions and are passed over.
            if (mention.definition && statement.body.start <= mention.span.start &&
                mention.span.end <= statement.body.end) {
                name = std::string(1, statement.kind) + " " + spanText(text, mention.span);
                entry.nameSpan = mention.span;
                break;
            }
            if (statement.kind == 'N' && mention.kind == SymbolKind::IncludeFile &&
                mention.span.start >= statement.body.start &&
                mention.span.end <= statement.body.end) {
                name = "N " + mention.key;
                entry.nameSpan = mention.span;
                break;
            }
        }
        entry.name = name;
        // For a macro the number or name is already in the entry's name, so the detail starts
        // behind it: "M:01,cde;" gives the name "M 01" and the detail "cde".
        entry.detail = shortened(spanText(text, statement.kind == 'M' || statement.kind == 'D'
                                                    ? musicOf(text, statement)
                                                    : statement.body));
        entries.push_back(std::move(entry));
    }
    return entries;
}
