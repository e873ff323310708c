// What the editor asks about a place in a song.
#include "lsp/song_features.h"

#include <algorithm>

#include "control/extended_commands.h"
#include "lsp/command_help.h"

namespace {

constexpr std::size_t DetailLength = 60;

const Statement* statementAt(const SongOutline& outline, std::size_t offset) {
    for (const Statement& statement : outline.statements) {
        if (offset >= statement.whole.start && offset <= statement.whole.end) {
            if (offset < statement.whole.end || statement.whole.end == statement.body.end) {
                return &statement;
            }
        }
    }
    return nullptr;
}

// The mention under the cursor; a cursor just behind a word still names it.
const SymbolMention* mentionAt(const SongOutline& outline, std::size_t offset) {
    for (const SymbolMention& mention : outline.mentions) {
        if (offset >= mention.span.start && offset <= mention.span.end) {
            return &mention;
        }
    }
    return nullptr;
}

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The command the cursor is on: the piece under it, or for an argument
// (a number, a length, an accidental) the command it belongs to.
const MusicPiece* commandPieceAt(const std::vector<MusicPiece>& pieces, const std::string& text,
                                 std::size_t offset) {
    const MusicPiece* last = nullptr;
    for (const MusicPiece& piece : pieces) {
        if (piece.span.start > offset) {
            break;
        }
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

std::string spanText(const std::string& text, TextSpan span) {
    return text.substr(span.start, span.end - span.start);
}

std::string shortened(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char ch) { return isBlank(ch); }, ' ');
    text.erase(
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
        text.end());
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string{} : text.substr(first);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    if (text.size() > DetailLength) {
        std::size_t cut = DetailLength;
        // Never in the middle of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text = text.substr(0, cut) + "…";
    }
    return text;
}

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
    std::vector<std::string> files{path};
    if (!path.empty()) {
        files = workspace.songFiles(path);
    }
    for (const std::string& file : files) {
        const std::optional<std::string> fileText =
            file == path ? std::optional<std::string>(text) : workspace.textOf(file);
        if (!fileText) {
            continue;
        }
        const SongOutline outline = scanSong(*fileText);
        for (const SymbolMention& mention : outline.mentions) {
            if (mention.definition && mention.kind == kind && mention.key == key) {
                const Statement* statement = statementAt(outline, mention.span.start);
                found.push_back(
                    {file, *fileText, statement ? *statement : Statement{}, mention.span});
            }
        }
    }
    return found;
}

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

bool isKeywordByte(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

bool isNameByte(char ch) {
    return isKeywordByte(ch) || ch == '/' || ch == '-' || ch == '.' || ch == '_' || ch == '#' ||
           ch == '&' || ch == '!' || ch == '%' || ch == '$';
}

void addSymbolItems(CompletionAnswer& answer, const Workspace& workspace, const std::string& path,
                    const std::string& text, SymbolKind kind) {
    std::vector<std::string> files{path};
    if (!path.empty()) {
        files = workspace.songFiles(path);
    }
    for (const std::string& file : files) {
        const std::optional<std::string> fileText =
            file == path ? std::optional<std::string>(text) : workspace.textOf(file);
        if (!fileText) {
            continue;
        }
        const SongOutline outline = scanSong(*fileText);
        for (const SymbolMention& mention : outline.mentions) {
            if (!mention.definition || mention.kind != kind) {
                continue;
            }
            const std::string name = spanText(*fileText, mention.span);
            const bool known = std::any_of(
                answer.items.begin(), answer.items.end(),
                [&](const CompletionItem& item) { return foldedName(item.label) == mention.key; });
            if (known) {
                continue;
            }
            const Statement* statement = statementAt(outline, mention.span.start);
            CompletionItem item;
            item.label = kind == SymbolKind::NumberedMacro ? mention.key : name;
            item.kind = kind == SymbolKind::Label ? CompletionKind::Label : CompletionKind::Macro;
            if (statement != nullptr) {
                item.detail = shortened(spanText(*fileText, musicOf(*fileText, *statement)));
            }
            answer.items.push_back(std::move(item));
        }
    }
}

}  // namespace

std::optional<HoverAnswer> hoverAt(const Workspace& workspace, const std::string& path,
                                   const std::string& text, std::size_t offset) {
    const SongOutline outline = scanSong(text);
    const Statement* statement = statementAt(outline, offset);
    if (statement == nullptr) {
        return std::nullopt;
    }
    if (offset == statement->whole.start) {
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
        return {{file, {0, 0}}};
    }
    std::vector<FilePlace> places;
    for (const Definition& definition :
         findDefinitions(workspace, path, text, mention->kind, mention->key)) {
        places.push_back({definition.path, definition.name});
    }
    return places;
}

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
    std::vector<std::string> files{path};
    if (!path.empty()) {
        files = workspace.songFiles(path);
    }
    std::vector<FilePlace> places;
    for (const std::string& file : files) {
        const std::optional<std::string> fileText =
            file == path ? std::optional<std::string>(text) : workspace.textOf(file);
        if (!fileText) {
            continue;
        }
        for (const SymbolMention& other : scanSong(*fileText).mentions) {
            if (other.kind != kind || (other.definition && !withDefinitions)) {
                continue;
            }
            const std::string otherKey = kind == SymbolKind::IncludeFile
                                             ? workspace.resolveInclude(file, other.key)
                                             : other.key;
            if (otherKey == key && !key.empty()) {
                places.push_back({file, other.span});
            }
        }
    }
    return places;
}

CompletionAnswer completionAt(const Workspace& workspace, const std::string& path,
                              const std::string& text, std::size_t offset) {
    CompletionAnswer answer;
    offset = std::min(offset, text.size());
    const SongOutline outline = scanSong(text);
    const Statement* statement = statementAt(outline, offset);
    if (statement == nullptr || offset <= statement->body.start) {
        return answer;
    }
    if (statement->kind == 'J') {
        const std::size_t comma = text.find(',', statement->body.start);
        if (comma == std::string::npos || comma >= offset) {
            return answer;
        }
        std::size_t start = offset;
        while (start > comma + 1 && isNameByte(text[start - 1])) {
            --start;
        }
        answer.replaced = {start, offset};
        addSymbolItems(answer, workspace, path, text, SymbolKind::Label);
        return answer;
    }
    if (!holdsMusic(statement->kind) || offset < musicOf(text, *statement).start) {
        return answer;
    }
    std::size_t start = offset;
    while (start > statement->body.start && isNameByte(text[start - 1])) {
        --start;
    }
    const char before = start > statement->body.start ? text[start - 1] : '\0';
    if (before == '*') {
        while (start < offset && !isKeywordByte(text[start])) {
            ++start;
        }
        answer.replaced = {start, offset};
        for (const ExtendedKeywordName& keyword : extendedKeywordNames()) {
            const CommandHelp* help = findCommandHelp("*" + std::string(keyword.name));
            answer.items.push_back({std::string(keyword.name), CompletionKind::Keyword,
                                    help != nullptr ? help->form : std::string{},
                                    help != nullptr ? help->meaning : std::string{}});
        }
    } else if (before == '\'') {
        answer.replaced = {start, offset};
        addSymbolItems(answer, workspace, path, text, SymbolKind::NamedMacro);
    } else if (start < offset && (text[start] == 'M' || text[start] == 'm') &&
               std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start) + 1,
                           text.begin() + static_cast<std::ptrdiff_t>(offset),
                           [](char ch) { return ch >= '0' && ch <= '9'; })) {
        answer.replaced = {start + 1, offset};
        addSymbolItems(answer, workspace, path, text, SymbolKind::NumberedMacro);
    }
    return answer;
}

std::vector<OutlineEntry> outlineOf(const std::string& text) {
    const SongOutline outline = scanSong(text);
    std::vector<OutlineEntry> entries;
    for (const Statement& statement : outline.statements) {
        OutlineEntry entry;
        entry.kind = outlineKindOf(statement.kind);
        entry.whole = statement.whole;
        entry.nameSpan = {statement.whole.start, statement.whole.start + 1};
        std::string name(1, statement.kind);
        const std::string header = shortened(spanText(text, statement.header));
        if (!header.empty()) {
            name += " " + header;
        }
        for (const SymbolMention& mention : outline.mentions) {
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
        entry.detail = shortened(spanText(text, statement.kind == 'M' || statement.kind == 'D'
                                                    ? musicOf(text, statement)
                                                    : statement.body));
        entries.push_back(std::move(entry));
    }
    return entries;
}
