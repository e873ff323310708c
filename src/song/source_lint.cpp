// --lint: the mistakes that compile without a word, found in the source as
// written. Each check looks for a shape that is almost never meant; where a
// shape could be meant, the check stays quiet rather than cry wolf on a song.
#include "song/source_lint.h"

#include <algorithm>
#include <string>

#include "core/run_state.h"
#include "source/source_location.h"
#include "source/source_reader.h"

namespace {

constexpr char EndOfFileMark = 0x1A;

// The statement letters the passes act on.
constexpr std::string_view StatementKinds = "ACDIJMNOPRSWX";
// A header is free text, but people write words, numbers and a few signs
// there, never the characters of part commands: a line holding them before
// its ':' is music, not a statement.
constexpr std::string_view NotInHeader = ";,\"|()[]{}<>@\\^&$%*!~=";
// What may stand between the parentheses of a group that was meant as a
// chord: notes with their accidentals, octave changes, blanks.
constexpr std::string_view ChordLike = "abcdefgABCDEFG+-#=<>oO0123456789 \t";
constexpr std::string_view Accidentals = "+-#=";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isNoteLetter(char c) {
    const char u = upper(c);
    return u >= 'A' && u <= 'G';
}
bool contains(std::string_view set, char c) {
    return c != '\0' && set.find(c) != std::string_view::npos;
}

class Linter {
  public:
    explicit Linter(std::string_view text) : text_(text) {
        lineStarts_.push_back(0);
        for (std::size_t p = 0; p < text.size(); ++p) {
            if (text[p] == '\n') {
                lineStarts_.push_back(static_cast<std::int32_t>(p + 1));
            }
        }
    }

    std::vector<LintFinding> run() {
        std::size_t pos = 0;
        const std::size_t n = text_.size();
        for (;;) {
            while (pos < n && isBlank(text_[pos])) {
                ++pos;
            }
            if (pos >= n || text_[pos] == EndOfFileMark) {
                break;
            }
            const char kind = upper(text_[pos]);
            ++pos;
            const std::size_t colon = text_.find(':', pos);
            checkCommaForColon(kind, pos, colon);
            if (colon == std::string_view::npos) {
                break;
            }
            const std::size_t bodyEnd = statementEnd(colon + 1);
            switch (kind) {
                case 'C':
                    // Prose, whose lines may start with anything: only a
                    // statement as statements are written, against the left
                    // margin in capitals, counts there.
                    checkLines(colon, bodyEnd, LintCode::MissingStatementEnd, true);
                    break;
                case 'I':
                case 'X':
                    checkLines(colon, bodyEnd, LintCode::MetaTextRunsOn);
                    break;
                case 'P':
                    checkLines(colon, bodyEnd, LintCode::MissingStatementEnd);
                    checkPartBody(colon + 1, bodyEnd);
                    break;
                default:
                    checkLines(colon, bodyEnd, LintCode::MissingStatementEnd);
                    break;
            }
            if (bodyEnd >= n || text_[bodyEnd] == EndOfFileMark) {
                break;
            }
            pos = bodyEnd + 1;
        }
        std::stable_sort(
            findings_.begin(), findings_.end(),
            [](const LintFinding& a, const LintFinding& b) { return a.start < b.start; });
        return findings_;
    }

  private:
    char at(std::size_t p) const { return p < text_.size() ? text_[p] : '\0'; }

    std::size_t nextNonBlank(std::size_t p) const {
        while (p < text_.size() && isBlank(text_[p])) {
            ++p;
        }
        return p;
    }

    void add(LintCode code, std::size_t start, std::size_t length) {
        LintFinding f{code};
        f.start = static_cast<std::int32_t>(start);
        f.length = static_cast<std::int32_t>(std::max<std::size_t>(length, 1));
        f.line = static_cast<std::int32_t>(
            std::upper_bound(lineStarts_.begin(), lineStarts_.end(), f.start) -
            lineStarts_.begin());
        findings_.push_back(f);
    }

    // The ';' outside double quotes, a ^Z, or the end of the text.
    std::size_t statementEnd(std::size_t p) const {
        bool quoted = false;
        for (; p < text_.size(); ++p) {
            const char c = text_[p];
            if (c == '"') {
                quoted = !quoted;
            } else if ((c == ';' && !quoted) || c == EndOfFileMark) {
                return p;
            }
        }
        return text_.size();
    }

    // "P, , c;": the header runs on to the next ':' of the file, over the
    // ';' that was to end the statement, and the whole statement is lost.
    void checkCommaForColon(char kind, std::size_t afterKind, std::size_t colon) {
        if (!isLetter(kind)) {
            return;
        }
        std::size_t q = afterKind;
        while (q < text_.size() && isLineBlank(text_[q])) {
            ++q;
        }
        if (at(q) != ',') {
            return;
        }
        const std::size_t headerEnd = colon == std::string_view::npos ? text_.size() : colon;
        if (colon == std::string_view::npos ||
            text_.substr(afterKind, headerEnd - afterKind).find(';') != std::string_view::npos) {
            add(LintCode::CommaForColon, q, 1);
        }
    }

    // A line that starts with a statement letter standing alone ("P1",
    // "P bar 2", not the first letter of a word), a header of plain text and
    // a ':' (not the "::" of a comment).
    bool looksLikeStatement(std::size_t p, bool asWrittenOnly) const {
        if (asWrittenOnly) {
            if (!contains(StatementKinds, at(p))) {
                return false;
            }
        }
        while (p < text_.size() && isLineBlank(text_[p])) {
            ++p;
        }
        if (!contains(StatementKinds, upper(at(p))) || isLetter(at(p + 1))) {
            return false;
        }
        for (++p; p < text_.size() && text_[p] != ':'; ++p) {
            if (text_[p] == '\n' || contains(NotInHeader, text_[p])) {
                return false;
            }
        }
        return at(p) == ':' && at(p + 1) != ':';
    }

    // Every line of the body after the first that starts like a statement
    // (outside a quoted text, which may hold anything): the line before it
    // lacks its ';'. The finding points at the last character of that line.
    void checkLines(std::size_t colon, std::size_t bodyEnd, LintCode code,
                    bool asWrittenOnly = false) {
        bool quoted = false;
        for (std::size_t p = colon + 1; p < bodyEnd; ++p) {
            quoted = quoted != (text_[p] == '"');
            if (quoted || text_[p] != '\n' || !looksLikeStatement(p + 1, asWrittenOnly)) {
                continue;
            }
            std::size_t last = p;
            while (last > colon && isBlank(text_[last])) {
                --last;
            }
            add(code, last, 1);
        }
    }

    // The repeat bars of one part (up to ',' or \T): repeats do not nest,
    // and any bar while one is open closes it.
    struct RepeatState {
        bool open = false;
        std::size_t openedAt = 0;
        bool openedAsBarLine = false;
        bool nestingSeen = false;
    };

    // A bar with blanks on both sides, as a bar line stands between bars.
    bool standsAlone(std::size_t p) const {
        const bool before = p == 0 || isBlank(text_[p - 1]);
        return before && (p + 1 >= text_.size() || isBlank(text_[p + 1]));
    }

    void endPart(RepeatState& repeat) {
        if (repeat.open && !repeat.nestingSeen) {
            add(LintCode::BarLineAsRepeat, repeat.openedAt, 1);
        }
        repeat = RepeatState{};
    }

    void checkBar(std::size_t p, RepeatState& repeat) {
        const bool counted = isDigit(at(nextNonBlank(p + 1)));
        if (repeat.open) {
            // "c d | e f | g": two bar lines make a repeat of the bar
            // between them. A repeat written as one has its bars against
            // the notes or a count.
            if (repeat.openedAsBarLine && standsAlone(p) && !counted && !repeat.nestingSeen) {
                add(LintCode::BarLineAsRepeat, repeat.openedAt, 1);
            }
            repeat.open = false;
            return;
        }
        repeat.open = true;
        repeat.openedAt = p;
        repeat.openedAsBarLine = standsAlone(p);
        // A count after an opening bar: it was written to close an inner
        // repeat.
        if (counted) {
            add(LintCode::NestedRepeat, p, 1);
            repeat.nestingSeen = true;
        }
    }

    // "(ceg)4": no command takes notes in bare parentheses. After a letter
    // or a command sign the parentheses belong to that command (a note's
    // velocity and gate, V(...), the notes of a tie ^(ce)), and a group with
    // commas is such a list.
    // Gives the closing parenthesis, or npos.
    std::size_t bareChordEnd(std::size_t open, std::size_t bodyStart, std::size_t bodyEnd) const {
        if (open > bodyStart) {
            const char before = text_[open - 1];
            if (isLetter(before) || contains("@_*\\^", before)) {
                return std::string_view::npos;
            }
            // The notes of a tie may stand apart from their '^'.
            std::size_t p = open - 1;
            while (p > bodyStart && isBlank(text_[p])) {
                --p;
            }
            if (text_[p] == '^') {
                return std::string_view::npos;
            }
        }
        int notes = 0;
        for (std::size_t p = open + 1; p < bodyEnd; ++p) {
            const char c = text_[p];
            if (c == ')') {
                return notes >= 2 ? p : std::string_view::npos;
            }
            if (!contains(ChordLike, c)) {
                return std::string_view::npos;
            }
            notes += isNoteLetter(c) ? 1 : 0;
        }
        return std::string_view::npos;
    }

    // Inside "\(...)" a length after a note is skipped: the chord's length
    // stands after the ')'. Gives the ')' or bodyEnd.
    std::size_t checkChord(std::size_t p, std::size_t bodyEnd) {
        for (; p < bodyEnd; ++p) {
            const char c = text_[p];
            if (c == ')') {
                return p;
            }
            if (!isNoteLetter(c)) {
                continue;
            }
            std::size_t q = p + 1;
            while (contains(Accidentals, at(q))) {
                ++q;
            }
            if (at(q) == '(') {  // the note's own velocity and gate
                while (q < bodyEnd && text_[q] != ')') {
                    ++q;
                }
                ++q;
            }
            std::size_t end = q;
            while (end < bodyEnd && (isDigit(text_[end]) || text_[end] == '.')) {
                ++end;
            }
            if (end > q) {
                add(LintCode::LengthInsideChord, q, end - q);
            }
            p = end - 1;
        }
        return bodyEnd;
    }

    void checkPartBody(std::size_t bodyStart, std::size_t bodyEnd) {
        RepeatState repeat;
        // Inside the parentheses of a command's arguments a ',' separates
        // them and is no part change.
        int argumentDepth = 0;
        for (std::size_t p = bodyStart; p < bodyEnd; ++p) {
            const char c = text_[p];
            if (c == ':' && at(p + 1) == ':') {
                // A comment: to its closing "::" or the end of its line.
                for (p += 2; p < bodyEnd && text_[p] != '\n'; ++p) {
                    if (text_[p] == ':' && at(p + 1) == ':') {
                        ++p;
                        break;
                    }
                }
            } else if (c == '\\') {
                const std::size_t q = nextNonBlank(p + 1);
                if (at(q) == '(') {
                    p = checkChord(q + 1, bodyEnd);
                } else {
                    if (upper(at(q)) == 'T') {
                        endPart(repeat);
                    }
                    p = q;
                }
            } else if (c == '(') {
                const std::size_t close = bareChordEnd(p, bodyStart, bodyEnd);
                if (close != std::string_view::npos) {
                    add(LintCode::ChordWithoutBackslash, p, close - p + 1);
                    p = close;
                } else {
                    ++argumentDepth;
                }
            } else if (c == ')') {
                argumentDepth = std::max(argumentDepth - 1, 0);
            } else if (argumentDepth > 0) {
                continue;
            } else if (c == '|') {
                checkBar(p, repeat);
            } else if (c == ',') {
                endPart(repeat);
            }
        }
        endPart(repeat);
    }

    std::string_view text_;
    std::vector<std::int32_t> lineStarts_;
    std::vector<LintFinding> findings_;
};

}  // namespace

std::vector<LintFinding> lintSource(std::string_view text) {
    return Linter(text).run();
}

void reportLintOfSource() {
    SourceReader* reader = runState.sourceReader;
    if (reader == nullptr || reader->length <= 0) {
        return;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(reader->length));
    for (std::int32_t p = 0; p < reader->length; ++p) {
        text += static_cast<char>(reader->readAt(p));
    }
    for (const LintFinding& f : lintSource(text)) {
        reportLint(f.code, [&f] { return locateSourceRange(f.start, f.length, f.line); });
    }
}
