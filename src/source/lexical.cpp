// Lexical primitives shared by every parser, on any stream.
#include "source/lexical.h"

#include "source/file_stream.h"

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

// The scans below take blanks as plain bytes without looking.
static_assert(TempStream::FirstPlainByte <= '\t');

// Numbers wrap modulo 65536 as on the 16-bit machine the sources were written
// for, so every step is done in unsigned 16-bit arithmetic.
std::int16_t readNumberOutOfLine(FileStream& s) {
    skipBlanks(s);
    const bool negative = accept(s, '-') != 0;
    std::uint16_t value = 0;
    bool anyDigit = false;
    for (;;) {
        int ch = s.peekPlain();
        if (ch >= 0) {
            // Not read, so there is nothing to give back.
            if (!isAsciiDigit(ch)) {
                break;
            }
            s.takePlain();
        } else {
            ch = s.readNext();
            if (!isAsciiDigit(ch)) {
                // Also at the end of the data: the end is read one place
                // past it, so the unget stands at the end again.
                s.fastSkip(-1);
                break;
            }
        }
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(ch - '0'));
        anyDigit = true;
    }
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

// A byte that is read and given back again changes nothing when it is a
// plain byte of the current page: such a byte is only looked at.
void skipBlanks(FileStream& s) {
    for (;;) {
        const int plain = s.peekPlain();
        if (plain >= 0) {
            if (!isBlank(plain)) {
                return;
            }
            s.takePlain();
        } else if (!isBlank(s.readNext())) {
            s.fastSkip(-1);
            return;
        }
    }
}

int nextNonBlankOutOfLine(FileStream& s) {
    const std::uint8_t* bytes = nullptr;
    const std::int32_t available = s.plainBytesAhead(bytes);
    std::int32_t at = 0;
    while (at < available && isBlank(bytes[at])) {
        ++at;
    }
    if (at < available && bytes[at] >= s.plainMinimum()) {
        s.takePlain(at + 1);
        return bytes[at];
    }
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

int acceptOutOfLine(FileStream& s, int ch) {
    if (s.readNext() == ch) {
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

bool acceptAfterBlanks(FileStream& s, int ch) {
    skipBlanks(s);
    return accept(s, ch) != 0;
}

void skipPastClosingParen(FileStream& s) {
    for (;;) {
        const int ch = s.readNext();
        if (s.atEnd || ch == ')') {
            return;
        }
        if (ch == ';') {
            s.skip(-1);
            return;
        }
    }
}
