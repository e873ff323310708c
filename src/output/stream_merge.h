// The merge of the store's streams into one track chunk: the events of the
// chunk's track taken from every stream that may hold them, in the order of
// their times.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/midi_vocabulary.h"
#include "output/chunk_writer.h"
#include "output/stream_cursor.h"
#include "output/track_store.h"

constexpr int EveryTrack = -1;  // format 0: one chunk of every event
constexpr std::int64_t NoLaterEvent = std::numeric_limits<std::int64_t>::max();
// The most bytes of internal tracks' events that keepInternalEvents keeps; a
// song with more merges the internal tracks afresh for every chunk.
constexpr std::size_t MaxKeptBytes = std::size_t{1} << 19;

// An event of an internal track kept for the chunk of its output track: the
// ticks since the one kept before it for that chunk, the flags below, and a
// channel message inline; any other event's data lie in the track's
// longData, in the same order.
struct KeptEvent {
    static constexpr std::uint8_t StruckFirst = 0x80;  // see replayKeptEvents
    static constexpr std::uint8_t LongData = 0x40;
    // Another part's strike, kept only for where it puts the chunk's own
    // note-offs: not written.
    static constexpr std::uint8_t OnlyStrike = 0x20;
    std::uint32_t delta = 0;
    std::uint8_t flags = 0;
    std::uint8_t status = 0;
    std::array<std::uint8_t, 2> data{};
};

struct KeptTrack {
    std::vector<KeptEvent> events;
    std::vector<std::uint8_t> longData;  // each event's size (4 bytes) and data
    std::int64_t lastTime = 0;           // of the last event kept
    bool holdsEvents = false;            // an event to write, not only strikes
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

    // For a format 1 file, before its first chunk: merges the internal tracks
    // once and keeps their events for the chunks of their tracks, so that a
    // chunk needs to merge only its part's own stream with its kept events
    // instead of every internal track again. channelsWritten is the store's.
    // False, with nothing kept, for a song with too many such events or with
    // a source map, whose places name the records.
    bool keepInternalEvents(const std::array<std::uint16_t, StreamCount>& channelsWritten);
    // After keepInternalEvents: whether an internal track holds an event of
    // the part's track.
    bool internalTracksHoldEventsOf(int part) const {
        return kept[static_cast<std::size_t>(part)].holdsEvents;
    }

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
    // The records that follow it in the page and are due before copyBefore
    // (NoLaterEvent: the stream is the only one left) are written with it.
    bool takeNext(int stream, std::int64_t copyBefore);
    // Reads the stream's next event; false when it has no more.
    bool advance(int stream);
    // Keeps the event the merge of the internal tracks takes; false when it
    // does not fit.
    bool keep(int stream, bool struckFirst);
    // Adds the event at time to what is kept for outputTrack, data being the
    // event whose data are not inline; false when it does not fit.
    bool keepFor(int outputTrack, const KeptEvent& event, std::int64_t time,
                 const StreamEvent* data);
    // A chunk from its kept events, with its part's own stream's events put
    // among them as the merge would.
    void replayKeptEvents();
    // With the stream the only one left in the merge: takes and writes the
    // records that follow in its page, as the merge would one by one.
    void copyRecordsInPage(int stream);
    // Writes the run of records with a one-byte delta and a channel message
    // that follows in the stream's page and is due before `before` as it
    // stands, adding the deltas to the stream's time; the number of bytes.
    std::int32_t copyChannelMessageRun(int stream, std::int64_t before);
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
    // Per output track, what keepInternalEvents kept for its chunk.
    std::array<KeptTrack, PartTrackCount + 1> kept{};
    std::size_t keptBytes = 0;
    // Per channel, a bit for every part (bit 0 for part 1) whose own stream
    // has channel messages on it.
    std::array<std::uint32_t, midi::ChannelCount> partsOnChannel{};
    bool eventsKept = false;
    std::int64_t lastWritten = 0;
    std::int64_t latestEnd = 0;
    std::int64_t partEnd = 0;
};
