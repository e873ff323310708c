// The interpreter's own commands: part selection, comments, repeat bars and
// the commands that are read and ignored.
#include "part/interpreter_commands.h"

#include <array>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "part/part_interpreter.h"
#include "part/song_context.h"
#include "part/track_split.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr int DefaultRepeatCount = 2;
constexpr int LfoParameterCount = 10;

// Closes an open repeat first, whichever way the ',' is then taken. Inside a split the ',' ends
// the section; outside it the part after the current one is selected, and after the last part the
// selection stays as it was.
void nextPart(SongContext& song, PartState& part, TempStream&, int) {
    closeOpenRepeat(song, true);
    if (song.split.depth > 0) {
        endSplitSection(song);
        return;
    }
    const int next = part.partIndex + 1;
    if (next >= PartCount) {
        reportError(ErrorCode::TooManyTracks);
        return;
    }
    song.currentPart = &song.parts[static_cast<std::size_t>(next)];
}

void selectPart(SongContext& song, PartState&, TempStream& in, int) {
    // Read before the checks, so that a refused selection has still consumed its number.
    const std::int16_t n = readNumber(in);
    closeOpenRepeat(song, false);
    if (song.split.depth > 0) {
        reportError(ErrorCode::NotDuringSplit);
        return;
    }
    if (n < 1 || n > PartCount) {
        reportError(ErrorCode::TooManyTracks);
        return;
    }
    // Parts are numbered from 1 in the source but indexed from 0: 3 selects parts[2].
    song.currentPart = &song.parts[static_cast<std::size_t>(n - 1)];
}

// "::" opens a comment that a second "::" or the end of the source line
// closes; a single ':' means nothing.
void comment(SongContext&, PartState&, TempStream& in, int) {
    const std::int32_t line = runState.currentLine;
    int ch = in.readNext();
    if (ch == ':') {
        for (;;) {
            ch = in.readNext();
            if (ch == ':') {
                ch = in.readNext();
                if (ch == ':') {
                    break;
                }
            }
            // Tested after each character, so an unclosed comment cannot run on past its line or
            // loop at the end of the data.
            if (runState.currentLine != line || in.atEnd) {
                break;
            }
        }
    }
    in.skip(-1);
}

// Repeats do not nest: a bar while a repeat is open always closes it.
void repeatBar(SongContext& song, PartState&, TempStream& in, int) {
    if (song.repeat.state == RepeatState::None) {
        song.repeat.state = RepeatState::Open;
        // The place after the opening bar, so a return does not meet that bar again.
        song.repeat.start = in.place();
        return;
    }
    if (song.repeat.state == RepeatState::Open) {
        // Counting makes later passes skip this block; reading the count again would restart it
        // and the repeat would not end.
        song.repeat.state = RepeatState::Counting;
        const std::int16_t n = readNumber(in);
        song.repeat.count = n == NoNumber ? DefaultRepeatCount : n;
    }
    // With a count of 3 the closing bar leaves 2, then 1, returning each time, and at 0 goes on:
    // three passes. A count of 1 or less plays the passage once.
    --song.repeat.count;
    if (song.repeat.count > 0) {
        in.returnTo(song.repeat.start);
        return;
    }
    song.repeat.state = RepeatState::None;
    readNumber(in);  // the count after the closing bar, on the last pass
}

void ignoreNumber(SongContext&, PartState&, TempStream& in, int) {
    readNumber(in);
}

void ignoreNothing(SongContext&, PartState&, TempStream&, int) {}

void ignoreTwoNumbers(SongContext&, PartState&, TempStream& in, int) {
    readNumber(in);
    accept(in, ',');
    readNumber(in);
}

// The first number stands alone and the loop takes nine more, each after an optional comma. A
// comma left unread would be taken as the command that moves to the next part.
void ignoreLfoParameters(SongContext&, PartState&, TempStream& in, int) {
    readNumber(in);
    for (int i = 1; i < LfoParameterCount; ++i) {
        accept(in, ',');
        readNumber(in);
    }
}

constexpr std::array<CommandEntry, 12> Commands = {{
    {CommandPrefix::None, ',', nextPart},
    {CommandPrefix::Backslash, 'T', selectPart},
    {CommandPrefix::None, ':', comment},
    {CommandPrefix::None, '|', repeatBar},
    {CommandPrefix::None, '!', ignoreNumber},
    {CommandPrefix::None, '"', ignoreNothing},
    {CommandPrefix::None, 'Y', ignoreTwoNumbers},
    {CommandPrefix::At, 'L', ignoreLfoParameters},
    {CommandPrefix::At, 'R', ignoreNumber},
    {CommandPrefix::At, '~', ignoreNumber},
    {CommandPrefix::At, '!', ignoreNothing},
    {CommandPrefix::At, '*', ignoreNothing},
}};

}  // namespace

const CommandFamily interpreterCommands = {"interpreter", Commands, nullptr};
