// The Standard MIDI File writer: the store's streams merged by time into the
// track chunks of the output file.
#include "output/smf_writer.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "core/console_texts.h"
#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/fatal_stop.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "output/chunk_writer.h"
#include "source/file_stream.h"

SmfWriter::SmfWriter() : store(runState.trackStore), output(new (std::nothrow) FileStream) {}

SmfWriter::~SmfWriter() {
    delete runState.trackStore;
    runState.trackStore = nullptr;
    output.reset();
}

// The file's way out: replacing the named output, or through a work file to
// standard output, or nowhere when the run only checks.
int SmfWriter::createOutput() {
    if (settings().checkOnly) {
        return output->createUnnamed(platform::Replacement::Way::Nowhere, "");
    }
    if (settings().outputToStandardOutput) {
        return output->createUnnamed(platform::Replacement::Way::ToStandardOutput,
                                     settings().outputName);
    }
    return output->createReplacing(settings().outputName);
}

void SmfWriter::run() {
    const bool progress = settings().showsWriting();
    if (settings().checkOnly && settings().showsProgress()) {
        std::putchar('\n');  // ends the line of the last pass's progress
    }
    if (progress) {
        std::printf(consoleText(ConsoleText::WritingFile), settings().outputName.c_str());
    }
    if (!output || store == nullptr) {
        reportError(ErrorCode::OutOfMemory);
        return;
    }
    // Written beside the destination and put in its place only when whole:
    // a run that fails or is stopped leaves no cut file, and an older file of
    // that name stays as it was.
    if (createOutput() != 0) {
        return;
    }
    output->writeFailure = ErrorCode::CannotWriteMidiFile;
    for (int k = 0; k < StreamCount; ++k) {
        cursors[static_cast<std::size_t>(k)].attach(*store, k);
    }
    ChunkWriter chunks(*output);
    // Its read-ahead events keep their buffers from chunk to chunk.
    auto merge = std::make_unique<StreamMerge>(cursors, chunks, store->sourceMap);
    if (settings().smfFormat != 0) {
        writeHeader(chunks, 1, findTracks(*merge));
        int number = 1;
        writeTrack(chunks, *merge, number++, ConductorTrack);
        for (int t = 1; t <= PartTrackCount; ++t) {
            if (hasTrack[static_cast<std::size_t>(t)]) {
                writeTrack(chunks, *merge, number++, t);
            }
        }
    } else {
        writeHeader(chunks, 0, 1);
        writeTrack(chunks, *merge, 1, EveryTrack);
    }
    // A file with a fault reported while it was written (a gap too long for
    // it) is not put in place. One that could not be written out completely
    // ends the run like any other page that cannot be written. Neither is
    // announced as finished.
    if (runState.lastErrorCode != 0) {
        return;
    }
    if (!output->commitReplacement()) {
        reportError(ErrorCode::CannotWriteMidiFile);
        stopProgram(exit_status::Fatal);
    }
    if (progress) {
        std::fputs(consoleText(ConsoleText::MidiComplete), stdout);
    }
}

// A part gets a chunk when its own stream holds anything, or when an internal
// track holds an event for it (a part made only of chords, splits or events at
// absolute times has nothing in its own stream).
int SmfWriter::findTracks(StreamMerge& merge) {
    hasTrack.fill(false);
    for (int t = 1; t <= PartTrackCount; ++t) {
        hasTrack[static_cast<std::size_t>(t)] =
            cursors[static_cast<std::size_t>(PartStreamBase - 1 + t)].holdsRecords();
    }
    if (merge.keepInternalEvents(store->channelsWritten)) {
        for (int t = 1; t <= PartTrackCount; ++t) {
            hasTrack[static_cast<std::size_t>(t)] =
                hasTrack[static_cast<std::size_t>(t)] || merge.internalTracksHoldEventsOf(t);
        }
        return static_cast<int>(1 + std::count(hasTrack.begin(), hasTrack.end(), true));
    }
    StreamEvent e;
    for (int k = 0; k < InternalTrackCount; ++k) {
        StreamCursor& cursor = cursors[static_cast<std::size_t>(k)];
        if (!cursor.holdsRecords()) {
            continue;
        }
        cursor.rewind();
        std::int16_t tag = 0;
        while (cursor.readRecord(tag, e) >= 0) {
            if (!e.complete) {
                break;
            }
            if (isWrittenKind(e.status) && tag >= 1 && tag <= PartTrackCount) {
                hasTrack[static_cast<std::size_t>(tag)] = true;
            }
        }
    }
    return static_cast<int>(1 + std::count(hasTrack.begin(), hasTrack.end(), true));
}

void SmfWriter::writeHeader(ChunkWriter& chunks, int format, int tracks) {
    if (settings().showsWriting()) {
        std::printf(consoleText(ConsoleText::WritingHeader), format, tracks);
    }
    chunks.writeHeader(format, tracks, static_cast<std::uint16_t>(settings().resolution));
}

void SmfWriter::writeTrack(ChunkWriter& chunks, StreamMerge& merge, int number, int outputTrack) {
    const bool progress = settings().showsWriting();
    if (progress) {
        std::printf(consoleText(ConsoleText::WritingTrack), number);
    }
    const std::int32_t lengthField = chunks.beginChunk();
    merge.writeEvents(outputTrack);
    const std::int32_t length = chunks.finishChunk(lengthField);
    if (progress) {
        std::printf("(%ld bytes)\n", static_cast<long>(length));
    }
}
