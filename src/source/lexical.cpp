// Lexical primitives shared by every parser, on any stream.
#include "source/lexical.h"

#include "source/file_stream.h"

bool isBlank(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool isAsciiLetter(int ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool isAsciiDigit(int ch) {
    return ch >= '0' && ch <= '9';
}

bool isLeadByte(int ch) {
    return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
}

int upperAscii(int ch) {
    return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(static_cast<unsigned char>(a[i])) !=
            upperAscii(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

namespace {

bool isWordByte(int ch) {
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

}  // namespace

// Numbers wrap modulo 65536 as on the 16-bit machine the sources were written
// for, so every step is done in unsigned 16-bit arithmetic.
std::int16_t readNumber(FileStream& s) {
    skipBlanks(s);
    const bool negative = accept(s, '-') != 0;
    std::uint16_t value = 0;
    bool anyDigit = false;
    int ch = s.fastReadNext();
    while (isAsciiDigit(ch)) {
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(ch - '0'));
        anyDigit = true;
        ch = s.fastReadNext();
    }
    // Also at the end of the data: the unget then steps back onto the last
    // byte, which callers rely on as the one "unread" byte.
    s.fastSkip(-1);
    if (!anyDigit) {
        return NoNumber;
    }
    if (negative) {
        value = static_cast<std::uint16_t>(0u - value);
    }
    return static_cast<std::int16_t>(value);
}

std::int16_t readNumberOrHex(FileStream& s) {
    skipBlanks(s);
    const int first = s.peek();
    if (first != 'x' && first != 'X') {
        return readNumber(s);
    }
    s.fastSkip(1);
    std::uint16_t value = 0;
    bool anyDigit = false;
    int digit = hexDigitValue(s.fastReadNext());
    while (digit >= 0) {
        value = static_cast<std::uint16_t>(value * 16u + static_cast<unsigned>(digit));
        anyDigit = true;
        digit = hexDigitValue(s.fastReadNext());
    }
    s.fastSkip(-1);
    return anyDigit ? static_cast<std::int16_t>(value) : NoNumber;
}

int hexDigitValue(int ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    return -1;
}

void skipBlanks(FileStream& s) {
    while (isBlank(s.fastReadNext())) {
    }
    s.fastSkip(-1);
}

int nextNonBlank(FileStream& s) {
    int ch = s.fastReadNext();
    while (isBlank(ch)) {
        ch = s.fastReadNext();
    }
    return ch;
}

int skipUntil(FileStream& s, int ch) {
    int last = s.fastReadNext();
    while (last != ch && !s.atEnd) {
        last = s.fastReadNext();
    }
    return last;
}

int accept(FileStream& s, int ch) {
    if (s.fastReadNext() == ch) {
        return 1;
    }
    s.fastSkip(-1);
    return 0;
}

void readWord(FileStream& s, char* buffer, std::size_t size) {
    std::size_t stored = 0;
    bool tooLong = false;
    int ch = nextNonBlank(s);
    while (isWordByte(ch)) {
        if (stored + 1 < size) {
            buffer[stored++] = static_cast<char>(ch);
        } else {
            tooLong = true;
        }
        ch = s.fastReadNext();
    }
    s.fastSkip(-1);
    if (size == 0) {
        return;
    }
    buffer[tooLong ? 0 : stored] = '\0';
}
