// What an editor needs to know of a song's text without compiling it.
#include "lsp/song_outline.h"

#include <algorithm>
#include <cctype>

#include "source/lexical.h"

namespace {

// Splits a song into statements and its music into pieces, without judging whether either is
// correct. scanSong walks the text once, cutting each statement at its ':' and its end, and hands
// it to addStatementMentions, which records the names it defines and those its music uses.
// scanMusic does the finer cut that both the mentions and the editor's hover rest on. Everything
// is passed as byte spans into the same text, so a span is valid only with the text it was scanned
// from, and pointers from statementAt only while the outline lives.
constexpr std::size_t DetailLength = 60;

char upper(char ch) {
    return static_cast<char>(upperAscii(ch));
}

// The characters that are commands of a part by themselves (letters are
// commands too); the rest are arguments or read over.
bool isCommandSign(char ch) {
    // scanMusic also ends a run of arguments at these characters, so adding one here splits
    // arguments that were one piece before. Accidentals such as '+' and '-' are left out for that
    // reason.
    switch (ch) {
        case ',':
        case '|':
        case '!':
        case '"':
        case '^':
        case '{':
        case '[':
        case ']':
        case '_':
        case '&':
        case '%':
        case '$':
        case '<':
        case '>':
        case '~':
            return true;
        default:
            return false;
    }
}

std::size_t skipBlanks(std::string_view text, std::size_t at, std::size_t end) {
    while (at < end && isBlank(text[at])) {
        ++at;
    }
    return at;
}

// A word at `at` after blanks: its span (empty when there is none).
TextSpan wordAt(std::string_view text, std::size_t at, std::size_t end) {
    // When no word follows, the empty span sits behind the blanks, at the point where reading
    // stopped. musicOf goes on from there.
    at = skipBlanks(text, at, end);
    std::size_t stop = at;
    while (stop < end && isWordByte(text[stop])) {
        ++stop;
    }
    return {at, stop};
}

// The counterpart of wordAt for macro numbers: blanks in front are skipped, and no digits give an
// empty span.
TextSpan digitsAt(std::string_view text, std::size_t at, std::size_t end) {
    at = skipBlanks(text, at, end);
    std::size_t stop = at;
    while (stop < end && isAsciiDigit(text[stop])) {
        ++stop;
    }
    return {at, stop};
}

std::string numberKey(std::string_view digits) {
    std::size_t first = 0;
    // The last digit is always kept, so "007" becomes "7" and "000" becomes "0". An empty text
    // stays empty, and adding to first instead of subtracting from the size avoids a wrap below
    // zero.
    while (first + 1 < digits.size() && digits[first] == '0') {
        ++first;
    }
    return std::string(digits.substr(first));
}

std::string_view slice(std::string_view text, TextSpan span) {
    return text.substr(span.start, span.end - span.start);
}

// A span of blanks alone shrinks to an empty one at its end.
TextSpan trimmedSpan(std::string_view text, TextSpan span) {
    while (span.start < span.end && isBlank(text[span.start])) {
        ++span.start;
    }
    while (span.end > span.start && isBlank(text[span.end - 1])) {
        --span.end;
    }
    return span;
}

// The end of a body that starts at `at`: its ';' (or the text's end).
std::size_t bodyEnd(std::string_view text, std::size_t at, char kind) {
    bool quoted = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char ch = text[i];
        if (kind == 'P') {
            // Jumping to the ')' hides any ';' between, so "*X(a;b)c;" ends at the last ';'. With
            // no ')' ahead the part takes the rest of the text. Quotes are not looked at in a
            // part.
            if (ch == '*') {
                const std::size_t close = text.find(')', i);
                if (close == std::string_view::npos) {
                    return text.size();
                }
                i = close;
            } else if (ch == ';') {
                return i;
            }
        } else if (ch == '"') {
            // A quote that is never closed hides every later ';', and the body then runs to the
            // end of the text.
            quoted = !quoted;
        } else if (ch == ';' && !quoted) {
            return i;
        }
    }
    return text.size();
}

void addMention(SongOutline& outline, std::string_view text, SymbolKind kind, TextSpan span,
                bool definition) {
    // Empty names are dropped here, so no recorded mention has an empty key. Hover and the search
    // for references rely on that.
    if (span.start >= span.end) {
        return;
    }
    // Keys are built with the same helpers as in scanMusic, so that definitions and uses compare
    // equal. File names are not folded, because a file system may tell the cases apart.
    std::string key = kind == SymbolKind::NumberedMacro ? numberKey(slice(text, span))
                      : kind == SymbolKind::IncludeFile ? std::string(slice(text, span))
                                                        : foldedName(slice(text, span));
    outline.mentions.push_back({kind, std::move(key), span, definition});
}

// M and D break out of the switch to have their music searched for further macros, as a macro may
// use others. A, J and N hold no music and return at once.
void addStatementMentions(SongOutline& outline, std::string_view text, const Statement& statement) {
    const TextSpan body = statement.body;
    switch (statement.kind) {
        case 'M':
            addMention(outline, text, SymbolKind::NumberedMacro,
                       digitsAt(text, body.start, body.end), true);
            break;
        case 'D':
            addMention(outline, text, SymbolKind::NamedMacro, wordAt(text, body.start, body.end),
                       true);
            break;
        case 'A':
            addMention(outline, text, SymbolKind::Label, wordAt(text, body.start, body.end), true);
            return;
        case 'J': {
            const std::size_t comma = slice(text, body).find(',');
            if (comma != std::string_view::npos) {
                // The comma was counted from the start of the body, so body.start is added to get
                // back to a position in the text.
                addMention(outline, text, SymbolKind::Label,
                           wordAt(text, body.start + comma + 1, body.end), false);
            }
            return;
        }
        case 'N': {
            // The whole body is the name, blanks included; an import names its
            // part after a comma.
            TextSpan name = body;
            const std::size_t comma = slice(text, body).find(',');
            if (comma != std::string_view::npos) {
                name.end = body.start + comma;
            }
            addMention(outline, text, SymbolKind::IncludeFile, name, false);
            return;
        }
        default:
            break;
    }
    if (!holdsMusic(statement.kind)) {
        return;
    }
    for (const MusicPiece& piece : scanMusic(text, musicOf(text, statement))) {
        if (piece.kind == PieceKind::NumberedMacroUse) {
            // The number is read again behind the M so that the mention covers the digits alone,
            // without the letter or blanks. A bare M gives an empty span, which addMention drops.
            addMention(outline, text, SymbolKind::NumberedMacro,
                       digitsAt(text, piece.span.start + 1, piece.span.end), false);
        } else if (piece.kind == PieceKind::NamedMacroUse) {
            addMention(outline, text, SymbolKind::NamedMacro,
                       wordAt(text, piece.span.start + 1, piece.span.end), false);
        }
    }
}

}  // namespace

// Works on bytes and leaves those outside ASCII alone, so a UTF-8 name stays whole and the length
// does not change.
std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (char& ch : folded) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return folded;
}

bool holdsMusic(char kind) {
    return kind == 'P' || kind == 'M' || kind == 'D';
}

// In "M:12,cde;" the body is bytes 2 to 8 and the digits 2 to 4; the comma at 4 is stepped over,
// so the music is 5 to 8. Without a comma it starts at the first non-blank behind the name. For
// other kinds the whole body comes back.
TextSpan musicOf(std::string_view text, const Statement& statement) {
    TextSpan music = statement.body;
    if (statement.kind == 'M' || statement.kind == 'D') {
        const TextSpan name = statement.kind == 'M' ? digitsAt(text, music.start, music.end)
                                                    : wordAt(text, music.start, music.end);
        music.start = skipBlanks(text, name.end, music.end);
        if (music.start < music.end && text[music.start] == ',') {
            ++music.start;
        }
    }
    return music;
}

SongOutline scanSong(std::string_view text) {
    SongOutline outline;
    std::size_t at = 0;
    // A byte order mark is no statement.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        at = 3;
    }
    for (;;) {
        at = skipBlanks(text, at, text.size());
        if (at >= text.size()) {
            break;
        }
        Statement statement;
        // Any character is taken as a kind here; whether it means something is left to the users
        // of the outline.
        statement.kind = upper(text[at]);
        const std::size_t colon = text.find(':', at + 1);
        if (colon == std::string_view::npos) {
            break;  // the compiler reads a text without ':' as the end
        }
        statement.header = trimmedSpan(text, {at + 1, colon});
        statement.body.start = colon + 1;
        statement.body.end = bodyEnd(text, colon + 1, statement.kind);
        // The ';' belongs to the whole but not to the body. With no ';' both end at the end of the
        // text, and statementAt tells an unfinished statement by that.
        statement.whole = {at, std::min(statement.body.end + 1, text.size())};
        addStatementMentions(outline, text, statement);
        outline.statements.push_back(statement);
        // The end lies behind the colon, so each round moves on and the loop cannot stall.
        at = statement.whole.end;
    }
    return outline;
}

// The pieces follow one another without gaps, so each offset in the span belongs to exactly one of
// them. The order of the tests matters: quotes, M and the prefixes must be taken before the
// general test for letters and signs.
std::vector<MusicPiece> scanMusic(std::string_view text, TextSpan span) {
    std::vector<MusicPiece> pieces;
    std::size_t at = span.start;
    const std::size_t end = std::min(span.end, text.size());
    while (at < end) {
        const char ch = text[at];
        MusicPiece piece;
        piece.span = {at, at + 1};
        if (ch == ':' && at + 1 < end && text[at + 1] == ':') {
            std::size_t stop = at + 2;
            while (stop < end && text[stop] != '\n' &&
                   !(text[stop] == ':' && stop + 1 < end && text[stop + 1] == ':')) {
                ++stop;
            }
            piece.kind = PieceKind::Comment;
            // A closing "::" is part of the comment, a line end is not: "::x::c" gives a comment
            // of 5 bytes and then the c.
            piece.span.end = stop < end && text[stop] == ':' ? stop + 2 : stop;
        } else if (ch == '"') {
            const std::size_t close = text.find('"', at + 1);
            piece.kind = PieceKind::Text;
            // A closing quote found beyond the span belongs to something else, so the text is cut
            // at the span's end.
            piece.span.end = close == std::string_view::npos || close >= end ? end : close + 1;
        } else if (ch == '*') {
            piece.kind = PieceKind::ExtendedCommand;
            std::size_t stop = at + 1;
            while (stop < end && (isAsciiLetter(text[stop]) || isAsciiDigit(text[stop]))) {
                ++stop;
            }
            piece.span.end = stop;
            piece.key = "*" + std::string(text.substr(at + 1, stop - at - 1));
        } else if (ch == '@' &&
                   (at + 1 >= end || isAsciiDigit(text[at + 1]) || text[at + 1] == '-' ||
                    text[at + 1] == '+' || isBlank(text[at + 1]))) {
            // The program change: '@' and a number, which is its argument.
            piece.kind = PieceKind::PrefixedCommand;
            piece.key = "@";
        } else if ((ch == '@' || ch == '\\') && at + 1 < end) {
            piece.kind = PieceKind::PrefixedCommand;
            piece.span.end = at + 2;
            piece.key = std::string{ch, upper(text[at + 1])};
        } else if (upper(ch) == 'M') {
            piece.kind = PieceKind::NumberedMacroUse;
            const TextSpan digits = digitsAt(text, at + 1, end);
            // Blanks between M and its number are covered, so "M 12" is one piece of 4 bytes.
            // Without a number only the letter is taken.
            piece.span.end = digits.end > digits.start ? digits.end : at + 1;
            piece.key = numberKey(slice(text, digits));
        } else if (ch == '\'') {
            piece.kind = PieceKind::NamedMacroUse;
            const TextSpan name = wordAt(text, at + 1, end);
            piece.span.end = std::max(name.end, at + 1);
            piece.key = foldedName(slice(text, name));
        } else if (isAsciiLetter(ch) || isCommandSign(ch)) {
            piece.kind = PieceKind::Command;
            piece.key = std::string{upper(ch)};
        } else {
            // The first character is taken unchecked, so a lone ':' or a '\' at the very end still
            // makes a piece and the scan moves on. The rest runs up to whatever may start another
            // piece: in "c4. d" it is "4. ".
            std::size_t stop = at + 1;
            while (stop < end && !isAsciiLetter(text[stop]) && !isCommandSign(text[stop]) &&
                   text[stop] != ':' && text[stop] != '"' && text[stop] != '*' &&
                   text[stop] != '@' && text[stop] != '\\' && text[stop] != '\'') {
                ++stop;
            }
            piece.span.end = stop;
        }
        at = piece.span.end;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

const Statement* statementAt(const SongOutline& outline, std::size_t offset) {
    for (const Statement& statement : outline.statements) {
        if (offset >= statement.whole.start && offset <= statement.whole.end) {
            // "A:x;" does not hold offset 4, but the unfinished "A:x" holds offset 3, which lets
            // completion work while the last statement is being typed. Blanks between statements
            // belong to none.
            if (offset < statement.whole.end || statement.whole.end == statement.body.end) {
                return &statement;
            }
        }
    }
    return nullptr;
}

// The start must not lie behind the end of the text, or substr throws.
std::string spanText(const std::string& text, TextSpan span) {
    return text.substr(span.start, span.end - span.start);
}

std::string shortened(std::string text) {
    // Line breaks and tabs become spaces first, so that a mixed run of blanks folds into one in
    // the next step.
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
