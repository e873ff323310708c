// Lexical primitives shared by every parser, on any stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class FileStream;

constexpr std::int16_t NoNumber = -32767;
// ^Z, which old editors put at the end of a text file: it ends a statement.
constexpr int EndOfFileMark = 0x1A;

bool isBlank(int ch);  // space, tab, LF, VT, FF, CR
bool isAsciiLetter(int ch);
bool isAsciiDigit(int ch);
bool isLeadByte(int ch);  // Shift-JIS lead bytes 0x81-0x9F, 0xE0-0xFC
// Folds a to z only: names, keywords and commands ignore ASCII case, while
// bytes above 127 (Shift-JIS) are compared as they are.
int upperAscii(int ch);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

std::int16_t readNumber(FileStream& s);
std::int16_t readNumberOrHex(FileStream& s);
int hexDigitValue(int ch);
void skipBlanks(FileStream& s);
int nextNonBlank(FileStream& s);
int skipUntil(FileStream& s, int ch);
int accept(FileStream& s, int ch);
// Reads a word of letters, digits and / - . _ # & ! % $ into buffer (size
// bytes with its terminating zero); a word that does not fit leaves it empty.
void readWord(FileStream& s, char* buffer, std::size_t size);
