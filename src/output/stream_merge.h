// The merge of the store's streams into one track chunk: the events of the
// chunk's track taken from every stream that may hold them, in the order of
// their times.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "output/chunk_writer.h"
#include "output/stream_cursor.h"
#include "output/track_store.h"

constexpr int EveryTrack = -1;  // format 0: one chunk of every event

struct SourceMap;

class StreamMerge {
  public:
    // With a source map, the place of each written event is added to it.
    StreamMerge(std::array<StreamCursor, StreamCount>& streams, ChunkWriter& out, SourceMap* places)
        : cursors(streams), chunks(out), sourceMap(places) {}
    StreamMerge(const StreamMerge&) = delete;
    StreamMerge& operator=(const StreamMerge&) = delete;

    // Writes the events of outputTrack (a part's track, ConductorTrack or
    // EveryTrack) into the chunk begun, then its end-of-track event.
    void writeEvents(int outputTrack);

  private:
    // A stream whose events can belong to the chunk.
    bool mayHoldEventsOfChunk(int stream) const;
    void start();
    void mergeStreams();
    std::size_t chooseNextStream() const;
    // With the stream the only one left in the merge: takes and writes the
    // records that follow in its page, as the merge would one by one.
    void copyRecordsInPage(int stream);
    // Writes the run of records with a one-byte delta and a channel message
    // that follows in the stream's page as it stands, adding the deltas to
    // the stream's time; the number of bytes.
    std::int32_t copyChannelMessageRun(int stream);
    void writeEndOfTrack();

    std::array<StreamCursor, StreamCount>& cursors;
    ChunkWriter& chunks;
    SourceMap* sourceMap;
    std::int16_t track = EveryTrack;
    // The streams that still hold events of the chunk (in increasing stream
    // order), each with the time and tag of its next event, read ahead so
    // that the merge can look at it.
    std::array<std::int16_t, StreamCount> active{};
    std::size_t activeCount = 0;
    std::array<std::int64_t, StreamCount> nextTime{};
    std::array<std::int16_t, StreamCount> tags{};
    std::array<StreamEvent, StreamCount> nextEvent{};
    // The number of that event among the stream's records, for the source
    // map.
    std::array<std::size_t, StreamCount> nextRecord{};
    std::int64_t lastWritten = 0;
    std::int64_t latestEnd = 0;
    std::int64_t partEnd = 0;
};
