// The main loop of a part statement: commands up to the ';', then the check
// that the parts advanced alike.
#include "part/part_interpreter.h"

#include <cstdio>
#include <string>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "output/source_map.h"
#include "part/part_command.h"
#include "part/song_context.h"
#include "part/track_split.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

struct Advance {
    int partNumber;
    std::int32_t ticks;
};

// The tick counts are compared on 16 bits, as the difference of two signed
// 16-bit numbers, so that two long advances that differ by a multiple of
// 65536 count as aligned.
bool misaligned(std::int32_t a, std::int32_t b, std::int16_t tolerance) {
    const auto difference =
        static_cast<std::int16_t>(static_cast<std::int16_t>(a) - static_cast<std::int16_t>(b));
    return difference > tolerance || difference < -tolerance;
}

void checkSteps(SongContext& song) {
    std::array<Advance, PartCount> advanced{};
    int count = 0;
    for (int p = 0; p < PartCount; ++p) {
        const PartState& part = song.parts[static_cast<std::size_t>(p)];
        const std::int32_t d = part.time - part.lineStartTime;
        if (d > 0) {
            advanced[static_cast<std::size_t>(count++)] = {p + 1, d};
        }
    }
    bool anyMisaligned = false;
    for (int i = 0; i + 1 < count; ++i) {
        anyMisaligned = anyMisaligned || misaligned(advanced[static_cast<std::size_t>(i)].ticks,
                                                    advanced[static_cast<std::size_t>(i + 1)].ticks,
                                                    song.timing.stepTolerance);
    }
    if (!anyMisaligned) {
        return;
    }
    std::string list;
    for (int i = 0; i < count; ++i) {
        const Advance& a = advanced[static_cast<std::size_t>(i)];
        list += (i > 0 ? " / " : "") + std::to_string(a.partNumber) + ':' + std::to_string(a.ticks);
    }
    reportWarningWithDetails(WarningCode::StepsMisaligned, list);
}

}  // namespace

void closeOpenRepeat(SongContext& song, bool compatWarns) {
    if (song.repeat.state == RepeatState::None) {
        return;
    }
    if (compatWarns && settings().compatMode != 0) {
        reportWarning(WarningCode::RepeatUnfinished);
    } else {
        reportError(ErrorCode::RepeatUnfinished);
    }
    song.repeat.state = RepeatState::None;
}

void endPartStatement(SongContext& song) {
    if (song.split.depth > 0) {
        reportError(ErrorCode::SplitUnfinished);
        // Every level is closed, innermost first: one left open would keep
        // currentPart on a working copy for the statements that follow.
        while (song.split.depth > 0) {
            closeInnermostSplit(song);
        }
    }
    closeOpenRepeat(song, true);
    if (settings().hasFlag(run_flags::hideStepWarnings)) {
        return;
    }
    checkSteps(song);
}

std::int16_t interpretPartStatement(SongContext& song) {
    TempStream& in = *song.reader;
    song.currentPart = &song.parts[0];
    for (PartState& part : song.parts) {
        part.lineStartTime = part.time;
    }
    for (;;) {
        int ch = nextNonBlank(in);
        // The end of the data ends the statement as its ';' does: an open
        // split or repeat and the steps are checked all the same.
        if (in.atEnd) {
            endPartStatement(song);
            return 1;
        }
        ch = upperAscii(ch);
        if (ch == ';') {
            endPartStatement(song);
            return 0;
        }
        noteCommandStart(song.store->sourceMap, in);
        CommandPrefix prefix = CommandPrefix::None;
        if (ch == '@' || ch == '\\') {
            prefix = ch == '@' ? CommandPrefix::At : CommandPrefix::Backslash;
            ch = nextNonBlank(in);
            if (in.atEnd) {
                endPartStatement(song);
                return 1;
            }
            ch = upperAscii(ch);
        }
        if (PartCommand handler = findPartCommand(prefix, ch)) {
            handler(song, *song.currentPart, in, ch);
        } else {
            reportWarning(WarningCode::StrangeCharacter, ch);
        }
    }
}
