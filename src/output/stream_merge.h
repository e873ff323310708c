// The merge of the store's streams into one track chunk: the events of the
// chunk's track taken from every stream that may hold them, in the order of
// their times.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/chunk_writer.h"
#include "output/stream_cursor.h"
#include "output/track_store.h"

constexpr int EveryTrack = -1;  // format 0: one chunk of every event
// The most bytes of internal tracks' events that the conductor's chunk keeps
// in merged order for the parts' chunks; a song with more merges the internal
// tracks again for every part.
constexpr std::size_t MaxKeptBytes = std::size_t{1} << 19;

// An event of an internal track as the conductor's chunk took it: the ticks
// since the one kept before, its tag with the flags below, and a channel
// message inline; any other event's data lie in the merge's longData.
struct KeptEvent {
    static constexpr std::uint8_t StruckFirst = 0x80;  // see replayKeptEvents
    static constexpr std::uint8_t LongData = 0x40;
    static constexpr std::uint8_t TagMask = 0x3F;
    std::uint32_t delta = 0;
    std::uint8_t tag = 0;
    std::uint8_t status = 0;
    std::array<std::uint8_t, 2> data{};
};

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
    // The slot of the stream whose event comes next; struckFirst tells
    // whether it is a strike that came first by time and stream order.
    std::size_t chooseNextStream(bool& struckFirst) const;
    // Writes the stream's next event if it is the chunk's and reads the one
    // after it; false when the stream has no more.
    bool takeNext(int stream, bool alone);
    // Adds the event the conductor's chunk is taking to the kept ones.
    void keep(int stream, bool struckFirst);
    // A part's chunk from the kept events, with its own stream's events put
    // among them as the merge would.
    void replayKeptEvents();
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
    // Every format 1 chunk merges the same internal tracks and its own
    // stream besides, so the internal tracks' events come in the same order
    // for all of them: the conductor's chunk keeps them (those that can be
    // written), which spares each part's chunk the reading and comparing of
    // the merge. Not with a source map, whose places name the records.
    std::vector<KeptEvent> kept;
    std::vector<std::uint8_t> longData;
    std::int64_t keptUntil = 0;  // the time of the last kept event
    bool keeping = false;
    bool eventsKept = false;
    std::int64_t lastWritten = 0;
    std::int64_t latestEnd = 0;
    std::int64_t partEnd = 0;
};
