// The W song statement: one waveform definition, its unit and its elements.
#include "song/waveform_statement.h"

#include <limits>

#include "core/diagnostics.h"
#include "part/length_reader.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"
#include "waveform/waveform_code_writer.h"

namespace {

constexpr int MaxOperand = 255;  // one byte
// A set value is read back as a signed byte.
constexpr int MinSetValue = -128;
constexpr int MaxSetValue = 127;
constexpr int LastSelection = 1;

// Tells readElements what the code is owed: after Written a duration must be stored, after Skipped
// one is read from the text but dropped, after EndDefinition reading stops with no duration.
enum class ItemRead : std::uint8_t { Written, Skipped, EndDefinition };

// A character that ends or quotes the statement must be left to the skip
// of the statement's rest.
bool closesStatement(int ch) {
    // The quote counts because skipStatement toggles its quoted state on each one: were an opening
    // '"' used up here, a ';' inside the string would end the statement too early.
    return ch == ';' || ch == EndOfFileMark || ch == '"';
}

// An operand number; false after error 7 when there is none.
bool readOperand(FileStream& in, int& value) {
    const std::int16_t n = readNumber(in);
    if (n == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return false;
    }
    value = n;
    return true;
}

// Only reports. The caller still writes the value, so "S,200" gives the error and passes 200 on to
// the writer; the definition is marked at the end of defineWaveform.
void checkRange(int value, int low, int high) {
    if (value < low || value > high) {
        reportError(ErrorCode::OutOfRange);
    }
}

// Expects an upper-case letter with the ',' behind it already taken. The writer is called only
// once every operand has been read, so a missing one leaves no half command in the code.
ItemRead readCommand(FileStream& in, WaveformCodeWriter& writer, int letter) {
    int first = 0;
    int second = 0;
    switch (letter) {
        case 'S':
            if (!readOperand(in, first)) {
                return ItemRead::EndDefinition;
            }
            checkRange(first, MinSetValue, MaxSetValue);
            writer.command(waveform_code::Set, first);
            return ItemRead::Written;
        case 'B':
            if (!readOperand(in, first)) {
                return ItemRead::EndDefinition;
            }
            checkRange(first, 0, LastSelection);
            writer.command(waveform_code::Select, first);
            return ItemRead::Written;
        case 'G':
            if (!readOperand(in, first)) {
                return ItemRead::EndDefinition;
            }
            checkRange(first, 1, MaxOperand);
            writer.command(waveform_code::GoTo, first);
            return ItemRead::Written;
        case 'L':
            if (!readOperand(in, first)) {
                return ItemRead::EndDefinition;
            }
            if (!acceptAfterBlanks(in, ',')) {
                reportError(ErrorCode::Syntax);
                return ItemRead::EndDefinition;
            }
            if (!readOperand(in, second)) {
                return ItemRead::EndDefinition;
            }
            checkRange(first, 1, MaxOperand);
            checkRange(second, 1, MaxOperand);
            writer.command(waveform_code::Loop, first, second);
            return ItemRead::Written;
        default:
            // Nothing is written, nor later its duration, so that the code
            // stays in step.
            reportError(ErrorCode::UndefinedCharacterShown, letter);
            return ItemRead::Skipped;
    }
}

// A number is tried first and makes the item a change; otherwise the next character is taken as a
// command letter. In "S,10,4" the letter and first ',' are taken here, 10 by readCommand, and ",4"
// is left to readElements as the duration.
ItemRead readItem(FileStream& in, WaveformCodeWriter& writer) {
    const std::int16_t n = readNumber(in);
    if (n != NoNumber) {
        writer.change(n);
        return ItemRead::Written;
    }
    const int ch = nextNonBlank(in);
    if (in.atEnd || closesStatement(ch)) {
        if (!in.atEnd) {
            // nextNonBlank has consumed the character; it goes back so that skipStatement still
            // finds the ';', ^Z or '"'. At the end of the file there is nothing to put back.
            in.skip(-1);
        }
        if (ch == '"') {
            reportError(ErrorCode::UndefinedCharacterShown, ch);
        } else {
            reportError(ErrorCode::MissingNumber);
        }
        return ItemRead::EndDefinition;
    }
    if (!acceptAfterBlanks(in, ',')) {
        reportError(ErrorCode::MissingNumber);
        return ItemRead::EndDefinition;
    }
    return readCommand(in, writer, upperAscii(ch));
}

void readElements(FileStream& in, WaveformCodeWriter& writer) {
    // The writer is asked first, so no further ',' is taken once it has ended.
    while (!writer.ended && acceptAfterBlanks(in, ',')) {
        const ItemRead item = readItem(in, writer);
        if (item == ItemRead::EndDefinition) {
            return;
        }
        // An item without its duration holds for no time. A letter that is
        // no command has no operand: the ',' read after it already stands
        // before its duration.
        if (item == ItemRead::Written && !acceptAfterBlanks(in, ',')) {
            writer.duration(0);
            return;
        }
        // Read for a skipped item too, to keep the pairs aligned: in "Q,5,3,2" Q is reported, 5 is
        // dropped, and 3 becomes a change lasting 2 units.
        const std::int16_t units = readNumber(in);
        if (units == NoNumber) {
            reportError(ErrorCode::MissingNumber);
            if (item == ItemRead::Written) {
                writer.duration(0);
            }
            return;
        }
        if (units < 0) {
            reportError(ErrorCode::OutOfRange);
        }
        if (item == ItemRead::Written) {
            writer.duration(units < 0 ? 0 : units);
        }
    }
}

}  // namespace

void defineWaveform(SongContext& song, FileStream& in) {
    // Taken before the first number is read, so that an error in the unit also counts against the
    // definition.
    const std::int16_t errorBefore = runState.lastErrorCode;
    const std::int16_t n = readNumber(in);
    // The number is the index into definitions below; a bad one returns before any definition is
    // touched.
    if (n < 0 || n >= WaveformCount) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    acceptAfterBlanks(in, ',');
    std::int32_t unit = readTiedLength(song, song.parts[0], in);
    // The writer takes a 16-bit unit: without the limit a length of 40000 would turn into -25536.
    if (unit > std::numeric_limits<std::int16_t>::max()) {
        reportError(ErrorCode::OutOfRange);
        unit = std::numeric_limits<std::int16_t>::max();
    }
    WaveformDefinition& definition = song.waveforms->definitions[static_cast<std::size_t>(n)];
    WaveformCodeWriter writer = startWaveformCode(definition, static_cast<std::int16_t>(unit));
    readElements(in, writer);
    // Reached from every way out of readElements, so the code is closed even when the elements
    // broke off at an error.
    writer.finish();
    markAfterErrors(definition, errorBefore);
}
