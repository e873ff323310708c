// Reading and writing primitives of the translator: all of them work on the
// current input text of a TranslationState, keep its line counter and write
// only while the output switch is on.
#pragma once

#include <cstddef>

#include "converter/translation_state.h"

namespace converter {

bool isTevBlank(int ch);  // space, tab, carriage return, line feed
bool isShiftJisLeadByte(int ch);
int upperAscii(int ch);  // a to z only

// A place to come back to after looking ahead: the input position, the line
// counter and the length of the output, so that blanks copied by the look-
// ahead are taken back and copied once when they are read again.
struct ReadMark {
    std::size_t position;
    long line;
    std::size_t outputSize;
};
ReadMark markReading(const TranslationState& s);
void returnTo(TranslationState& s, const ReadMark& mark);

// The next byte (0 to 255) or EndOfInput. The only place that counts lines.
int readRaw(TranslationState& s);

void writeChar(TranslationState& s, int ch);
void writeText(TranslationState& s, std::string_view text);
void writeNumber(TranslationState& s, int value);  // nothing for NoNumber

// Copies blanks and gives the first other character, or EndOfInput.
int readNonBlank(TranslationState& s);
// Up to seven digits or '-' converted as a signed decimal; NoNumber (and the
// input left as it was) when none comes.
int readNumber(TranslationState& s);
// Takes the next non-blank character when it is ch (for an upper-case
// letter also its lower-case form).
bool acceptChar(TranslationState& s, int ch);

// Copies (or skips) through the first ch outside double quotes, or to the end
// of the input; the byte after a Shift-JIS lead byte is not looked at. Gives
// ch, or EndOfInput when the input ended first.
int copyThrough(TranslationState& s, int ch);
int skipThrough(TranslationState& s, int ch);

void copyNumber(TranslationState& s);  // read and written unchanged
void copyLength(TranslationState& s);  // a number and its dots
// Writes the note letter and a following '#', '+', '-' or '/'.
void copyNote(TranslationState& s, int letter);
// Takes a following accidental without writing it.
void dropAccidental(TranslationState& s);

}  // namespace converter
