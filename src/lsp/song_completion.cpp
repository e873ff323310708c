// What can be written at a place in a song.
#include "lsp/song_completion.h"

#include <algorithm>

#include "control/extended_commands.h"
#include "lsp/command_help.h"
#include "lsp/song_outline.h"
#include "source/lexical.h"

namespace {

// Works out from the text around a cursor what could be typed there. completionAt finds the
// statement that holds the offset, walks back to the start of the word and picks a branch by the
// character before it, or by the statement's kind for a J. Macros and labels come from
// addSymbolItems, which scans the files of the song for definitions, and keywords come from the
// command tables. Nothing here filters by what is already typed: the answer carries the whole list
// and the span that a chosen item replaces.
bool isAsciiWordChar(char ch) {
    return isAsciiLetter(ch) || isAsciiDigit(ch);
}

void addSymbolItems(CompletionAnswer& answer, const Workspace& workspace, const std::string& path,
                    const std::string& text, SymbolKind kind) {
    for (const SongFileText& file : workspace.songTexts(path, text)) {
        const SongOutline outline = scanSong(file.text);
        for (const SymbolMention& mention : outline.mentions) {
            if (!mention.definition || mention.kind != kind) {
                continue;
            }
            const std::string name = spanText(file.text, mention.span);
            // Labels keep the case they were written in while keys are folded, so the label is
            // folded before comparing. The first definition met wins, and a later one in another
            // case or file adds no second item.
            const bool known = std::any_of(
                answer.items.begin(), answer.items.end(),
                [&](const CompletionItem& item) { return foldedName(item.label) == mention.key; });
            if (known) {
                continue;
            }
            const Statement* statement = statementAt(outline, mention.span.start);
            CompletionItem item;
            // The key has no leading zeros, so M007 and M7 are offered once, as 7.
            item.label = kind == SymbolKind::NumberedMacro ? mention.key : name;
            item.kind = kind == SymbolKind::Label ? CompletionKind::Label : CompletionKind::Macro;
            if (statement != nullptr) {
                item.detail = shortened(spanText(file.text, musicOf(file.text, *statement)));
            }
            answer.items.push_back(std::move(item));
        }
    }
}

}  // namespace

CompletionAnswer completionAt(const Workspace& workspace, const std::string& path,
                              const std::string& text, std::size_t offset) {
    CompletionAnswer answer;
    offset = std::min(offset, text.size());
    const SongOutline outline = scanSong(text);
    const Statement* statement = statementAt(outline, offset);
    // At body.start the cursor is just behind the ':' and nothing of the body is typed yet.
    if (statement == nullptr || offset <= statement->body.start) {
        return answer;
    }
    if (statement->kind == 'J') {
        const std::size_t comma = text.find(',', statement->body.start);
        // The search may run on into a later statement, but such a comma lies at or behind the
        // cursor and is turned away here.
        if (comma == std::string::npos || comma >= offset) {
            return answer;
        }
        std::size_t start = offset;
        while (start > comma + 1 && isWordByte(text[start - 1])) {
            --start;
        }
        answer.replaced = {start, offset};
        addSymbolItems(answer, workspace, path, text, SymbolKind::Label);
        return answer;
    }
    // Inside a macro's own number or name there is nothing to complete.
    if (!holdsMusic(statement->kind) || offset < musicOf(text, *statement).start) {
        return answer;
    }
    std::size_t start = offset;
    while (start > statement->body.start && isWordByte(text[start - 1])) {
        --start;
    }
    const char before = start > statement->body.start ? text[start - 1] : '\0';
    if (before == '*') {
        // A keyword is made of ASCII letters and digits only, so other word bytes in front of it
        // stay out of the replaced span.
        while (start < offset && !isAsciiWordChar(text[start])) {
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
        // The M itself stays: with M12 at bytes 10 to 12 and the cursor at 13, the span is 11 to
        // 13.
        answer.replaced = {start + 1, offset};
        addSymbolItems(answer, workspace, path, text, SymbolKind::NumberedMacro);
    }
    return answer;
}
