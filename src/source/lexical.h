// Lexical primitives shared by every parser, on any stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "source/file_stream.h"

constexpr std::int16_t NoNumber = -32767;
// ^Z, which old editors put at the end of a text file: it ends a statement.
constexpr int EndOfFileMark = 0x1A;

// space, tab, LF, VT, FF, CR: one test of a bit, since the scanners ask for
// every byte they pass.
constexpr std::uint64_t BlankBits = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                    (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\v') |
                                    (std::uint64_t{1} << '\f') | (std::uint64_t{1} << '\r');
constexpr bool isBlank(int ch) {
    return static_cast<unsigned>(ch) <= ' ' && ((BlankBits >> ch) & 1u) != 0;
}
static_assert(isBlank(' ') && isBlank('\t') && isBlank('\r') && !isBlank(0) && !isBlank(-1) &&
              !isBlank('!') && !isBlank(0x89) && !isBlank(0x1A));
constexpr bool isAsciiLetter(int ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
constexpr bool isAsciiDigit(int ch) {
    return ch >= '0' && ch <= '9';
}
// The bytes of a word (a macro's or a label's name, a file name): letters,
// digits and / - . _ # & ! % $.
constexpr bool isWordByte(int ch) {
    switch (ch) {
        case '/':
        case '-':
        case '.':
        case '_':
        case '#':
        case '&':
        case '!':
        case '%':
        case '$':
            return true;
        default:
            return isAsciiLetter(ch) || isAsciiDigit(ch);
    }
}
// Shift-JIS lead bytes 0x81-0x9F, 0xE0-0xFC
constexpr bool isLeadByte(int ch) {
    return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
}
// Folds a to z only: names, keywords and commands ignore ASCII case, while
// bytes above 127 (Shift-JIS) are compared as they are.
constexpr int upperAscii(int ch) {
    return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
}
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

// readNumber where the number and the byte after it do not lie among the
// plain bytes of the current page.
std::int16_t readNumberOutOfLine(FileStream& s);
// readNumber on plain bytes of the current page, when the number and the byte
// after it lie there: that byte would be read and given back, which changes
// nothing. False, with nothing read, otherwise.
[[gnu::always_inline]] inline bool readNumberAhead(FileStream& s, std::int16_t& number) {
    const std::uint8_t* bytes = nullptr;
    const std::int32_t available = s.plainBytesAhead(bytes);
    std::int32_t at = 0;
    while (at < available && isBlank(bytes[at])) {
        ++at;
    }
    const bool negative = at < available && bytes[at] == '-';
    at += negative ? 1 : 0;
    const std::int32_t firstDigit = at;
    std::uint16_t value = 0;
    while (at < available && isAsciiDigit(bytes[at])) {
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(bytes[at] - '0'));
        ++at;
    }
    if (at >= available || bytes[at] < s.plainMinimum()) {
        return false;
    }
    // Blanks, '-' and digits are all plain bytes.
    s.takePlain(at);
    if (at == firstDigit) {
        number = NoNumber;
    } else {
        number =
            static_cast<std::int16_t>(negative ? static_cast<std::uint16_t>(0u - value) : value);
    }
    return true;
}
// A decimal number, optionally negative, after blanks; NoNumber without
// digits. Inline for the usual case, a number among the plain bytes of the
// current page.
[[gnu::always_inline]] inline std::int16_t readNumber(FileStream& s) {
    std::int16_t number = 0;
    if (readNumberAhead(s, number)) {
        return number;
    }
    return readNumberOutOfLine(s);
}
std::int16_t readNumberOrHex(FileStream& s);
int hexDigitValue(int ch);
void skipBlanks(FileStream& s);
int skipUntil(FileStream& s, int ch);

// The first byte that is no blank, read. Inline for the usual case, a plain
// byte of the current page that is no blank.
int nextNonBlankOutOfLine(FileStream& s);
[[gnu::always_inline]] inline int nextNonBlank(FileStream& s) {
    const int plain = s.peekPlain();
    if (plain >= 0 && !isBlank(plain)) {
        s.takePlain();
        return plain;
    }
    return nextNonBlankOutOfLine(s);
}

// Takes the blanks that are plain bytes of the current page and gives the
// byte after them, not taken: -1 when it is no such byte (at the end of the
// page, the data or before a marker). What the caller then reads follows the
// blanks just as after nextNonBlank and an unget of its byte.
[[gnu::always_inline]] inline int skipBlanksToPlain(FileStream& s) {
    const std::uint8_t* bytes = nullptr;
    const std::int32_t available = s.plainBytesAhead(bytes);
    std::int32_t at = 0;
    while (at < available && isBlank(bytes[at])) {
        ++at;
    }
    if (at != 0) {
        s.takePlain(at);
    }
    return at < available && bytes[at] >= s.plainMinimum() ? bytes[at] : -1;
}

// 1 when the next byte is ch (then read), else 0 with nothing read.
int acceptOutOfLine(FileStream& s, int ch);
[[gnu::always_inline]] inline int accept(FileStream& s, int ch) {
    const int plain = s.peekPlain();
    if (plain >= 0) {
        if (plain != ch) {
            return 0;
        }
        s.takePlain();
        return 1;
    }
    return acceptOutOfLine(s, ch);
}
// Reads a word of letters, digits and / - . _ # & ! % $ into buffer (size
// bytes with its terminating zero); a word that does not fit leaves it empty.
void readWord(FileStream& s, char* buffer, std::size_t size);

// True and consumed when the next non-blank character is ch; otherwise the
// character is left unread.
bool acceptAfterBlanks(FileStream& s, int ch);

// Recovery after a malformed argument list: reads past the next ')', but
// never past the end of the statement, whose ';' is left for the
// interpreter.
void skipPastClosingParen(FileStream& s);
