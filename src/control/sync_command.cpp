// The synchronisation command @T: with one part, with the furthest part, for
// all parts, and the part's sync offset.
#include "control/sync_command.h"

#include <algorithm>
#include <cstdint>

#include "core/diagnostics.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

enum class SyncForm { WithPart, Offset, WithFurthest, AllWithFurthest, Missing };

struct SyncRequest {
    SyncForm form = SyncForm::Missing;
    std::int16_t number = 0;
};

SyncRequest readSyncRequest(TempStream& in) {
    const int ch = nextNonBlank(in);
    if (ch == '#') {
        return {SyncForm::AllWithFurthest, 0};
    }
    if (ch != '+') {
        in.skip(-1);
    }
    const std::int16_t n = readNumber(in);
    if (n == NoNumber) {
        // "@T-" with no digits has had its '-' read by the number reader.
        if (ch == '+' || ch == '-') {
            return {SyncForm::Missing, 0};
        }
        return {SyncForm::WithFurthest, 0};
    }
    if (ch == '+' || ch == '-' || n < 0) {
        return {SyncForm::Offset, n};
    }
    return {SyncForm::WithPart, n};
}

// Moves a part so that its line starts at lineStart; false when the part
// would have to go back before the last event of its stream (its pending
// delta is then 0). A move beyond the latest time is error 20 and leaves the
// part where it is.
bool moveLineStart(PartState& r, std::int64_t lineStart) {
    const std::int64_t d = lineStart - r.lineStartTime;
    if (lineStart > LatestTime || lineStart < -LatestTime || !r.canAdvance(d)) {
        reportError(ErrorCode::OutOfRange);
        return true;
    }
    r.pendingDelta += static_cast<std::int32_t>(d);
    r.time += static_cast<std::int32_t>(d);
    r.lineStartTime = static_cast<std::int32_t>(lineStart);
    r.fractionCarry = 0;
    if (r.pendingDelta < 0) {
        r.pendingDelta = 0;
        return false;
    }
    return true;
}

void syncWithPart(SongContext& song, PartState& p, int number) {
    if (number < 1 || number > PartCount) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    const PartState& q = song.parts[static_cast<std::size_t>(number - 1)];
    if (!moveLineStart(p, std::int64_t{q.lineStartTime} + p.syncOffset)) {
        reportError(ErrorCode::CannotSynchronise);
    }
}

void setOffset(PartState& p, std::int16_t offset) {
    const std::int32_t d = offset - p.syncOffset;
    if (std::int64_t{p.pendingDelta} + d < 0) {
        reportError(ErrorCode::CannotSynchronise);
        return;
    }
    if (!p.canAdvance(d)) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    p.time += d;
    p.pendingDelta += d;
    p.syncOffset = offset;
}

std::int64_t furthestClock(const SongContext& song) {
    std::int64_t maxClock = 0;
    for (const PartState& r : song.parts) {
        maxClock = std::max(maxClock, std::int64_t{r.lineStartTime} - r.syncOffset);
    }
    return maxClock;
}

void syncWithFurthest(SongContext& song, PartState& p, bool allParts) {
    const std::int64_t maxClock = furthestClock(song);
    if (!allParts) {
        if (!moveLineStart(p, p.syncOffset + maxClock)) {
            reportError(ErrorCode::CannotSynchronise);
        }
        return;
    }
    bool failed = false;
    for (PartState& r : song.parts) {
        failed = !moveLineStart(r, r.syncOffset + maxClock) || failed;
    }
    if (failed) {
        reportError(ErrorCode::CannotSynchronise);
    }
}

}  // namespace

void syncCommand(SongContext& song, PartState& part, TempStream& in, int) {
    // The arguments are read in any case, so that none of them is taken for
    // a command of its own.
    const SyncRequest request = readSyncRequest(in);
    if (song.split.depth > 0) {
        reportError(ErrorCode::NotDuringSplit);
        return;
    }
    switch (request.form) {
        case SyncForm::WithPart:
            syncWithPart(song, part, request.number);
            break;
        case SyncForm::Offset:
            setOffset(part, request.number);
            break;
        case SyncForm::WithFurthest:
            syncWithFurthest(song, part, false);
            break;
        case SyncForm::AllWithFurthest:
            syncWithFurthest(song, part, true);
            break;
        case SyncForm::Missing:
            reportError(ErrorCode::MissingNumber);
            break;
    }
}
