// The lexical primitives on a plain file stream, including what each leaves
// unread and how an unget behaves at the end of the data.
#include "source/lexical.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/diagnostics.h"
#include "preprocess/pass1_test_support.h"
#include "source/file_stream.h"

namespace {

// Runs each lexical primitive on a short text and checks both its result and the byte it leaves
// unread. A test calls open(), which puts the text in a file and a new stream on it, then the
// primitive, then usually rest(), which reads one byte on. The order matters, as rest() itself
// moves the stream.
class LexicalTest : public ::testing::Test {
  protected:
    void SetUp() override { runState.lastErrorCode = 0; }

    FileStream& open(const std::string& text) {
        // A new stream for each text, because openRead keeps the position and a reused one would
        // start where the last case stopped. References from an earlier open() dangle after this.
        stream = std::make_unique<FileStream>();
        stream->openRead(folder.write("input.txt", text));
        return *stream;
    }

    // The byte a caller would read next, or "end".
    std::string rest() {
        const int ch = stream->readNext();
        // The end is told by atEnd after the read, not by the 0 that readNext gives there.
        if (stream->atEnd) {
            return "end";
        }
        return std::string(1, static_cast<char>(ch));
    }

    // Declared before the stream, so that the stream is destroyed first, while its folder still
    // exists.
    ScratchDir folder;
    std::unique_ptr<FileStream> stream;
};

struct NumberCase {
    const char* text;
    int value;
    const char* next;  // what is read after the number
};

TEST_F(LexicalTest, ReadNumber) {
    // Values wrap to 16 signed bits: 40000 - 65536 = -25536, and -40000 + 65536 = 25536. A minus
    // without a digit straight after it is used up, so "--1" leaves the second "-", while a plus
    // stays unread.
    const NumberCase cases[] = {
        {"  -12;", -12, ";"},    {"+5", NoNumber, "+"},  {"-;", NoNumber, ";"},
        {"\t\r\n 7a", 7, "a"},   {"32767;", 32767, ";"}, {"32769;", -32767, ";"},
        {"40000;", -25536, ";"}, {"65536;", 0, ";"},     {"-40000;", 25536, ";"},
        {"--1", NoNumber, "-"},  {"- 1", NoNumber, " "}, {"0012,", 12, ","},
    };
    for (const NumberCase& c : cases) {
        open(c.text);
        EXPECT_EQ(readNumber(*stream), c.value) << c.text;
        EXPECT_EQ(rest(), c.next) << c.text;
    }
}

TEST_F(LexicalTest, ReadNumberOrHex) {
    // Hex wraps the same way: xFFFF gives -1 and x10001 gives 1. The x is consumed even when no
    // hex digit follows, and no sign is taken after it.
    const NumberCase cases[] = {
        {"x1F;", 31, ";"},   {"X1f;", 31, ";"},     {"x;", NoNumber, ";"},
        {"12;", 12, ";"},    {" -3;", -3, ";"},     {"  xFFFF;", -1, ";"},
        {"x10001;", 1, ";"}, {"xg", NoNumber, "g"}, {"x-1", NoNumber, "-"},
    };
    for (const NumberCase& c : cases) {
        open(c.text);
        EXPECT_EQ(readNumberOrHex(*stream), c.value) << c.text;
        EXPECT_EQ(rest(), c.next) << c.text;
    }
}

TEST_F(LexicalTest, HexDigitValue) {
    const std::string digits = "0123456789ABCDEFabcdef";
    const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                          11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(hexDigitValue(digits[i]), values[i]) << digits[i];
    }
    for (int ch : std::initializer_list<int>{'G', 'g', '/', ':', '@', '`', 'x', ' ', 0, 0xA3}) {
        EXPECT_EQ(hexDigitValue(ch), -1) << ch;
    }
}

TEST_F(LexicalTest, CharacterClasses) {
    for (int ch : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        EXPECT_TRUE(isBlank(ch)) << ch;
    }
    // 0xA0 and 0x85 are blanks in some character sets, but must not count here.
    for (int ch : std::initializer_list<int>{0, 0x1A, 'a', 0xA0, 0x85}) {
        EXPECT_FALSE(isBlank(ch)) << ch;
    }
    EXPECT_TRUE(isAsciiLetter('a') && isAsciiLetter('Z'));
    // 0xC1 is 'A' with the top bit set.
    EXPECT_FALSE(isAsciiLetter('@') || isAsciiLetter('[') || isAsciiLetter(0xC1));
    EXPECT_TRUE(isAsciiDigit('0') && isAsciiDigit('9'));
    EXPECT_FALSE(isAsciiDigit('/') || isAsciiDigit(':'));
    for (int ch : {0x81, 0x9F, 0xE0, 0xFC}) {
        EXPECT_TRUE(isLeadByte(ch)) << ch;
    }
    for (int ch : std::initializer_list<int>{0x80, 0xA0, 0xDF, 0xFD, '\\'}) {
        EXPECT_FALSE(isLeadByte(ch)) << ch;
    }
}

struct WordCase {
    const char* text;
    std::size_t size;
    const char* word;
    const char* next;
};

TEST_F(LexicalTest, ReadWord) {
    // The size includes the terminating zero: "abcd" just fits in 5, while "abcde" gives an empty
    // word yet is still read to its end.
    const WordCase cases[] = {
        {"abcd+", 5, "abcd", "+"},
        {"abcde+", 5, "", "+"},
        {"#1.2-x_y!", 20, "#1.2-x_y!", "end"},
        {" \n\tname(", 20, "name", "("},
        {"/W$&%;", 20, "/W$&%", ";"},
        {"=value", 20, "", "="},
        {"a\x82\xA0", 20, "a", "\x82"},
    };
    for (const WordCase& c : cases) {
        open(c.text);
        char buffer[32];
        // Filled with non-zero bytes so that a missing terminator shows up in the comparison.
        std::memset(buffer, 'z', sizeof buffer);
        readWord(*stream, buffer, c.size);
        EXPECT_STREQ(buffer, c.word) << c.text;
        EXPECT_EQ(rest(), c.next) << c.text;
    }
}

TEST_F(LexicalTest, BlanksAcceptAndSkipUntil) {
    open(" \t\r\n\v\fA");
    skipBlanks(*stream);
    EXPECT_EQ(rest(), "A");

    open(" \r\n x");
    EXPECT_EQ(nextNonBlank(*stream), 'x');
    EXPECT_EQ(rest(), "end");

    open("ab");
    EXPECT_EQ(accept(*stream, 'a'), 1);
    EXPECT_EQ(accept(*stream, 'x'), 0);
    EXPECT_EQ(rest(), "b");

    open("abc;de");
    // The delimiter itself is consumed, so 'd' comes next.
    EXPECT_EQ(skipUntil(*stream, ';'), ';');
    EXPECT_EQ(rest(), "d");

    open("abc");
    EXPECT_EQ(skipUntil(*stream, ';'), 0);
    EXPECT_TRUE(stream->atEnd);
}

// At the end of the data readNext gives 0 and moves one past the data, so the
// unget that follows stands at the end again, and atEnd stays set.
TEST_F(LexicalTest, UngetAtTheEndStaysAtTheEnd) {
    open("7");
    EXPECT_EQ(readNumber(*stream), 7);
    // Reading '7' moves to 1, the failed read to 2, and the unget back to 1.
    EXPECT_EQ(stream->position, 1);
    EXPECT_TRUE(stream->atEnd);
    EXPECT_EQ(stream->peek(), 0);

    open("ab");
    char buffer[8];
    readWord(*stream, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(stream->position, 2);

    open("q");
    EXPECT_EQ(stream->readNext(), 'q');
    // This read, not the one of 'q', is what sets atEnd.
    EXPECT_EQ(accept(*stream, ';'), 0);
    EXPECT_EQ(stream->position, 1);
    EXPECT_TRUE(stream->atEnd);
}

}  // namespace
