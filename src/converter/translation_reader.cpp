// Reading and writing primitives of the translator.
#include "converter/translation_reader.h"

#include <string>

namespace converter {

namespace {

// Reads and writes the translator's text one byte at a time. Reading goes through readRaw, and
// writing through writeChar and writeText, which do nothing while the output switch is off.
// Because readNonBlank writes the blanks it passes, a function that looks ahead takes a mark first
// and goes back to it when the character does not fit.
constexpr int MaxNumberCharacters = 7;

bool isNumberCharacter(int ch) {
    return (ch >= '0' && ch <= '9') || ch == '-';
}
bool isAccidental(int ch) {
    return ch == '#' || ch == '+' || ch == '-' || ch == '/';
}

// Converts like the C library's atoi: an optional leading '-' and the digits
// after it; a '-' further on ends the number.
int convertNumber(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int value = 0;
    // "-12-3" gives -12, and a '-' alone gives 0, which is a number and not NoNumber.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

int passThrough(TranslationState& s, int target, bool write) {
    bool quoted = false;
    for (;;) {
        const int ch = readRaw(s);
        if (ch == EndOfInput) {
            return EndOfInput;
        }
        if (write) {
            writeChar(s, ch);
        }
        // The trail byte can have the value of an ASCII letter or bracket, so it is taken here
        // before the tests for a quote or the target.
        if (isShiftJisLeadByte(ch)) {
            const int trail = readRaw(s);
            if (trail == EndOfInput) {
                return EndOfInput;
            }
            if (write) {
                writeChar(s, trail);
            }
            continue;
        }
        // An unclosed quote hides every later target and the pass runs to the end of the input. A
        // target of '"' itself would never be found.
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == target && !quoted) {
            return ch;
        }
    }
}

}  // namespace

bool isTevBlank(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool isShiftJisLeadByte(int ch) {
    return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
}

int upperAscii(int ch) {
    return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
}

ReadMark markReading(const TranslationState& s) {
    return {s.position, s.line, s.output.size()};
}

void returnTo(TranslationState& s, const ReadMark& mark) {
    s.position = mark.position;
    s.line = mark.line;
    if (s.output.size() > mark.outputSize) {
        s.output.truncate(mark.outputSize);
    }
}

int readRaw(TranslationState& s) {
    // The position stays at the end, so reading again gives EndOfInput again.
    if (s.position >= s.input.size()) {
        return EndOfInput;
    }
    const int ch = s.input.at(s.position++);
    if (ch == '\n') {
        ++s.line;
    }
    return ch;
}

void writeChar(TranslationState& s, int ch) {
    if (s.outputOn) {
        s.output.put(static_cast<char>(ch));
    }
}

void writeText(TranslationState& s, std::string_view text) {
    if (s.outputOn) {
        s.output.append(text);
    }
}

void writeNumber(TranslationState& s, int value) {
    if (value != NoNumber) {
        writeText(s, std::to_string(value));
    }
}

int readNonBlank(TranslationState& s) {
    for (;;) {
        const int ch = readRaw(s);
        if (!isTevBlank(ch)) {
            return ch;
        }
        writeChar(s, ch);
    }
}

int readNumber(TranslationState& s) {
    const ReadMark start = markReading(s);
    int ch = readNonBlank(s);
    if (!isNumberCharacter(ch)) {
        returnTo(s, start);
        return NoNumber;
    }
    std::string text(1, static_cast<char>(ch));
    // The limit keeps the value within an int. "12345678" gives 1234567 and leaves the 8 unread.
    while (text.size() < MaxNumberCharacters) {
        const ReadMark beforeCharacter = markReading(s);
        ch = readRaw(s);
        if (!isNumberCharacter(ch)) {
            returnTo(s, beforeCharacter);
            break;
        }
        text.push_back(static_cast<char>(ch));
    }
    return convertNumber(text);
}

bool acceptChar(TranslationState& s, int ch) {
    const ReadMark start = markReading(s);
    const int got = readNonBlank(s);
    // The match is not written; that is left to the caller. 'A' accepts "a", but 'a' does not
    // accept "A".
    if (got == ch || (ch >= 'A' && ch <= 'Z' && upperAscii(got) == ch)) {
        return true;
    }
    returnTo(s, start);
    return false;
}

int copyThrough(TranslationState& s, int ch) {
    return passThrough(s, ch, true);
}
int skipThrough(TranslationState& s, int ch) {
    return passThrough(s, ch, false);
}

void copyNumber(TranslationState& s) {
    // The number passes through an int, so "007" comes out as "7".
    writeNumber(s, readNumber(s));
}

void copyLength(TranslationState& s) {
    copyNumber(s);
    while (acceptChar(s, '.')) {
        writeChar(s, '.');
    }
}

void copyNote(TranslationState& s, int letter) {
    // The letter is written before the mark is taken, so going back removes only the blanks after
    // it.
    writeChar(s, letter);
    const ReadMark start = markReading(s);
    const int ch = readNonBlank(s);
    if (isAccidental(ch)) {
        writeChar(s, ch);
    } else {
        returnTo(s, start);
    }
}

void dropAccidental(TranslationState& s) {
    const ReadMark start = markReading(s);
    // Blanks before a dropped accidental stay in the output.
    if (!isAccidental(readNonBlank(s))) {
        returnTo(s, start);
    }
}

}  // namespace converter
