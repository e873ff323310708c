// The tuplet { notes } length: a group of notes played in the given total
// length, by measuring the group first and then playing it with a default
// length scaled to fit.
#include "part/tuplet_command.h"

#include <algorithm>
#include <cstdint>

#include "core/diagnostics.h"
#include "part/length_reader.h"
#include "part/part_command.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr int StatementEnd = ';';
// The lengths of a group are added up as 16-bit values once were; a group
// longer than that cannot be divided into units.
constexpr std::int64_t MaxGroupTotal = 32767;

struct Group {
    std::int64_t total = 0;  // ticks of the notes, rests and ties inside
    std::int32_t length = 0;
    std::int32_t fraction = 0;
};

bool isAccidental(int ch) {
    return ch == '#' || ch == '+' || ch == '-' || ch == '/';
}

// Reads the next character when it is '(' and gives it back otherwise.
bool opensList(TempStream& in) {
    const int ch = in.readNext();
    if (ch == '(') {
        return true;
    }
    if (!in.atEnd) {
        in.skip(-1);
    }
    return false;
}

// Passes over a list up to and including its ')', but stops in front of the
// statement's end: an unclosed list must not take the next statement with it.
void skipList(TempStream& in) {
    for (;;) {
        const int ch = in.readNext();
        if (in.atEnd || ch == ')') {
            return;
        }
        if (ch == StatementEnd) {
            in.skip(-1);
            return;
        }
    }
}

// A negative length plays as 0 ticks, so it counts as 0.
void countLength(SongContext& song, PartState& part, TempStream& in, Group& group) {
    group.total += std::max(readLength(song, part, in), 0);
    part.fractionCarry += part.lengthFraction;
}

// The first pass: adds up the lengths inside the group and reads the
// group's own length after '}'. Nothing is emitted. False after error 25,
// when the group ends before its '}'.
bool measureGroup(SongContext& song, PartState& part, TempStream& in, Group& group) {
    for (;;) {
        int ch = nextNonBlank(in);
        if (in.atEnd) {
            reportError(ErrorCode::TupletUnfinished);
            return false;
        }
        ch = upperAscii(ch);
        if (ch >= 'A' && ch <= 'G') {
            int next = nextNonBlank(in);
            while (!in.atEnd && isAccidental(next)) {
                next = nextNonBlank(in);
            }
            if (next == '(') {
                skipList(in);
            } else if (!in.atEnd) {
                in.skip(-1);
            }
            countLength(song, part, in, group);
        } else if (ch == 'P' || ch == 'R') {
            countLength(song, part, in, group);
        } else if (ch == '^') {
            if (opensList(in)) {
                skipList(in);
            }
            countLength(song, part, in, group);
        } else if (ch == 'Q') {
            accept(in, '+');
            accept(in, '/');
            if (opensList(in)) {
                skipList(in);
            } else {
                readNumber(in);
            }
        } else if (ch == 'O') {
            readNumber(in);
        } else if (ch == 'V') {
            // The velocity's list (an envelope) holds commas, which would
            // otherwise end the group.
            if (readNumber(in) == NoNumber) {
                skipBlanks(in);
                if (opensList(in)) {
                    skipList(in);
                }
            }
        } else if (ch == '}') {
            group.length = readLength(song, part, in);
            group.fraction = part.lengthFraction;
            return true;
        } else if (ch == EndOfFileMark || ch == ',' || ch == StatementEnd) {
            reportError(ErrorCode::TupletUnfinished);
            if (ch == StatementEnd) {
                in.skip(-1);
            }
            return false;
        }
    }
}

// The default length of the playing pass: the group's length divided into
// as many units as the default length fits into the measured total. False
// when the group cannot be divided: a default length of 0 or below (L0 with
// a zero length of 0, L4-4), a total beyond 16 bits, a negative group
// length, or less than one unit.
bool fitGroup(PartState& part, const Group& group) {
    if (part.defaultLength <= 0 || group.total > MaxGroupTotal || group.length < 0) {
        return false;
    }
    const std::int64_t units = group.total / part.defaultLength;
    if (units <= 0) {
        return false;
    }
    const std::int64_t unit = group.length / units;
    part.defaultLength = static_cast<std::int32_t>(unit);
    part.defaultFraction = static_cast<std::int32_t>(
        (std::int64_t{group.length} * FractionUnit + group.fraction) / units - unit * FractionUnit);
    return true;
}

bool allowedInTuplet(int ch) {
    return (ch >= 'A' && ch <= 'G') || ch == 'P' || ch == 'R' || ch == 'O' || ch == '<' ||
           ch == '>' || ch == 'Q' || ch == 'V' || ch == '^';
}

// The second pass: the commands of the group, each note lasting one unit.
void playGroup(SongContext& song, TempStream& in) {
    song.inTuplet = 1;
    for (;;) {
        int ch = nextNonBlank(in);
        if (in.atEnd) {
            break;
        }
        ch = upperAscii(ch);
        if (ch == '}') {
            song.inTuplet = 0;
            readLength(song, *song.currentPart, in);  // measured already
            break;
        }
        if (ch == StatementEnd) {
            // The first pass found the '}' before any ';', so only a command
            // that read past it gets here; the statement still ends.
            reportError(ErrorCode::TupletUnfinished);
            in.skip(-1);
            break;
        }
        const PartCommand handler =
            allowedInTuplet(ch) ? findPartCommand(CommandPrefix::None, ch) : nullptr;
        if (handler == nullptr) {
            reportError(ErrorCode::NotInTuplet);
            continue;
        }
        handler(song, *song.currentPart, in, ch);
    }
    song.inTuplet = 0;
}

}  // namespace

void tupletCommand(SongContext& song, PartState& part, TempStream& in, int) {
    // The place keeps the source line and column too, so that the reports
    // of the playing pass point at the group's text.
    const TempStream::Place start = in.place();
    const std::int32_t carry = part.fractionCarry;
    const std::int32_t defaultLength = part.defaultLength;
    const std::int32_t defaultFraction = part.defaultFraction;
    Group group;
    const bool measured = measureGroup(song, part, in, group);
    part.fractionCarry = carry;
    if (!measured) {
        return;
    }
    if (!fitGroup(part, group)) {
        reportError(ErrorCode::BadTuplet);
        return;
    }
    in.returnTo(start);
    playGroup(song, in);
    part.defaultLength = defaultLength;
    part.defaultFraction = defaultFraction;
}
