// The track split [ section , section ... ]: several voices of one part at
// once, each section starting at the time and with the state of the '['.
#include "part/track_split.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "core/diagnostics.h"
#include "part/event_sink.h"
#include "part/note_player.h"
#include "part/song_context.h"

namespace {

SplitFrame& innermostFrame(SongContext& song) {
    return *song.split.frames[static_cast<std::size_t>(song.split.depth - 1)];
}

void collectSoundingNotes(SplitFrame& frame) {
    const PartState& working = frame.workingPart;
    const int count = std::min<int>(working.soundingCount, MaxSoundingNotes);
    for (int i = 0; i < count; ++i) {
        if (frame.collectedCount == MaxSoundingNotes) {
            reportWarning(WarningCode::TooManyNotes);
            return;
        }
        frame.collectedNotes[frame.collectedCount++] =
            working.soundingNotes[static_cast<std::size_t>(i)];
    }
}

void recordSectionLength(SplitFrame& frame) {
    if (frame.sectionCount < MaxSplitSections) {
        frame.sectionLengths[static_cast<std::size_t>(frame.sectionCount)] =
            frame.workingPart.time - frame.parent->time;
    } else if (!frame.tooManySectionsReported) {
        // The further sections are played and their notes collected; only
        // their lengths are not compared.
        reportError(ErrorCode::TooMany);
        frame.tooManySectionsReported = true;
    }
}

// The sections are meant to last equally long; the part goes on after the
// first one whatever the others last.
void checkSectionLengths(const SplitFrame& frame) {
    const int kept = std::min(frame.sectionCount, MaxSplitSections);
    const auto first = frame.sectionLengths.begin();
    if (std::adjacent_find(first, first + kept, std::not_equal_to<>()) == first + kept) {
        return;
    }
    std::string list;
    for (int i = 0; i < kept; ++i) {
        list += (i > 0 ? " / " : "") +
                std::to_string(frame.sectionLengths[static_cast<std::size_t>(i)]);
    }
    reportErrorWithDetails(ErrorCode::SplitStepsMisaligned, list);
}

}  // namespace

void openSplitCommand(SongContext& song, PartState& part, TempStream&, int) {
    if (song.split.depth >= MaxSplitDepth) {
        reportError(ErrorCode::SplitTooDeep);
        return;
    }
    std::unique_ptr<SplitFrame> frame(new (std::nothrow) SplitFrame);
    if (!frame) {
        reportError(ErrorCode::OutOfMemory);
        return;
    }
    frame->parent = &part;
    frame->workingPart = part;
    song.currentPart = &frame->workingPart;
    song.split.frames[song.split.depth] = std::move(frame);
    ++song.split.depth;
}

void closeSplitCommand(SongContext& song, PartState&, TempStream&, int) {
    if (song.split.depth == 0) {
        reportError(ErrorCode::Syntax);
        return;
    }
    closeInnermostSplit(song);
}

void endSplitSection(SongContext& song) {
    SplitFrame& frame = innermostFrame(song);
    frame.channelBent = endSectionSlurs(song, frame.workingPart) || frame.channelBent;
    recordSectionLength(frame);
    collectSoundingNotes(frame);
    frame.workingPart = *frame.parent;
    ++frame.sectionCount;
}

void closeInnermostSplit(SongContext& song) {
    endSplitSection(song);
    --song.split.depth;
    const std::unique_ptr<SplitFrame> frame =
        std::move(song.split.frames[static_cast<std::size_t>(song.split.depth)]);
    PartState& part = *frame->parent;
    song.currentPart = &part;
    checkSectionLengths(*frame);
    part.soundingCount = frame->collectedCount;
    std::copy_n(frame->collectedNotes.begin(), frame->collectedCount, part.soundingNotes.begin());
    part.advance(frame->sectionLengths[0]);
    // Every section started with the slur the part was waiting for at '['
    // and took it up or ended it; only a bend can outlast the split.
    part.portamentoNoteOffPending = false;
    part.bendSlur = frame->channelBent ? BendSlur::Active : BendSlur::None;
    if (song.split.depth > 0) {
        return;
    }
    // With no split open the deleted event goes into the part's own stream
    // and carries the split's length there.
    emitNullEvent(partSink(song, part));
}
