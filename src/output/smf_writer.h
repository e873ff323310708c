// The Standard MIDI File writer: the store's streams merged by time into the
// track chunks of the output file. Three parts do the work: a cursor reads
// one stream's records (stream_cursor), the merge takes the events of one
// chunk from all streams in time order (stream_merge), and the chunk writer
// puts the bytes of the file's chunks out (chunk_writer).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/run_state.h"
#include "output/stream_cursor.h"
#include "output/stream_merge.h"
#include "output/track_store.h"

class FileStream;

class SmfWriter {
  public:
    // Takes over runState.trackStore.
    SmfWriter();
    // Destroys the store (deleting its work file) and closes the output file.
    ~SmfWriter();
    SmfWriter(const SmfWriter&) = delete;
    SmfWriter& operator=(const SmfWriter&) = delete;

    // Writes outputName: format 1 as the conductor track and one track per part
    // with events, format 0 as one track of every event. The file takes the
    // place of outputName only when it is complete and no error was reported
    // while it was written (the driver runs the writer with none before it).
    void run();

  private:
    int createOutput();  // 0 or 255, as FileStream's create operations
    // Which parts get a chunk of their own in format 1; their number. The
    // merge keeps the internal tracks' events for the chunks on the way.
    int findTracks(StreamMerge& merge);
    void writeHeader(ChunkWriter& chunks, int format, int tracks);
    // One chunk: its header with a length field filled in at its end, the
    // merged events of outputTrack and the end of the track.
    void writeTrack(ChunkWriter& chunks, StreamMerge& merge, int number, int outputTrack);

    TrackStore* store;
    std::unique_ptr<FileStream> output;
    std::array<StreamCursor, StreamCount> cursors{};
    // Part tracks 1 to 32 that get a chunk in format 1 (index 0 unused).
    std::array<bool, PartTrackCount + 1> hasTrack{};
};
