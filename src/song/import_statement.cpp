// The N statement of pass 2.
#include "song/import_statement.h"

#include <array>
#include <string>

#include "core/diagnostics.h"
#include "song/midi_import.h"
#include "song/statement_table.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

struct FilterLetter {
    int letter;  // upper case
    std::uint8_t bit;
};

constexpr std::array<FilterLetter, 6> FilterLetters = {{
    {'X', import_filter::Texts},
    {'T', import_filter::Tempo},
    {'B', import_filter::TimeSignature},
    {'K', import_filter::KeySignature},
    {'E', import_filter::SystemExclusive},
    {'P', import_filter::Programs},
}};

std::uint8_t filterBit(int letter) {
    for (const FilterLetter& entry : FilterLetters) {
        if (entry.letter == upperAscii(letter)) {
            return entry.bit;
        }
    }
    return 0;
}

bool isStatementEnd(const TempStream& in, int ch) {
    return in.atEnd || ch == ';' || ch == EndOfFileMark;
}

// The items after the part number: each a letter, with 0 behind it to keep
// what it names instead of dropping it. False after error 21.
bool readFilter(TempStream& in, std::uint8_t& filter) {
    for (;;) {
        const int ch = nextNonBlank(in);
        if (isStatementEnd(in, ch)) {
            return true;
        }
        const std::uint8_t bit = filterBit(ch);
        if (bit == 0) {
            reportError(ErrorCode::UndefinedCharacterShown, ch);
            // Given back, so that a '"' still opens a quote for the skip.
            in.skip(-1);
            return false;
        }
        filter |= bit;
        if (readNumber(in) == 0) {
            filter &= static_cast<std::uint8_t>(~bit);
        }
    }
}

}  // namespace

std::int16_t handleImportStatement(SongContext& song, TempStream& in) {
    std::string name;
    int ch = in.readNext();
    while (!isStatementEnd(in, ch) && ch != ',') {
        name.push_back(static_cast<char>(ch));
        ch = in.readNext();
    }
    if (ch != ',') {
        return 0;  // an include statement
    }
    const int part = readNumber(in);
    if (part == NoNumber || part < 0 || part > HighestImportPart) {
        reportError(ErrorCode::OutOfRange);
        skipStatement(in);
        return 0;
    }
    std::uint8_t filter = import_filter::Default;
    if (accept(in, ',') != 0) {
        if (!readFilter(in, filter)) {
            skipStatement(in);
            return 0;
        }
    } else if (accept(in, ';') == 0) {
        reportError(ErrorCode::Syntax);
        skipStatement(in);
        return 0;
    }
    importMidiFile(song, name, part, filter);
    return 0;
}
