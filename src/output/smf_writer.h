// The Standard MIDI File writer: the store's streams merged by time into the
// track chunks of the output file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "output/track_store.h"

class FileStream;

class SmfWriter {
  public:
    // Takes over runSettings.trackStore.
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
    // A record's status and what follows it in the file: inline for the
    // records of fixed size read whole from their page, else in longData.
    struct Event {
        std::uint8_t status = 0;
        bool complete = false;
        bool isLong = false;
        std::uint8_t shortCount = 0;
        std::array<std::uint8_t, 2> shortData{};
        std::vector<std::uint8_t> longData;

        std::size_t size() const { return isLong ? longData.size() : shortCount; }
        const std::uint8_t* data() const { return isLong ? longData.data() : shortData.data(); }
    };

    // The next byte of the stream, -1 at its end.
    int readByte(int stream) {
        const auto k = static_cast<std::size_t>(stream);
        if (readPosition[k] % StorePageSize != 0 && readPosition[k] < store->endPositions[k]) {
            ++readPosition[k];
            return *readPointer[k]++;
        }
        return readByteFromNextPage(stream);
    }
    // readByte where the page ends (or the stream): looks up the stream's next
    // page and loads it.
    int readByteFromNextPage(int stream);
    // A stream whose events can belong to the chunk of outputTrack.
    bool mayHoldEventsOfChunk(int stream) const;
    std::int32_t readQuantity(int stream);
    // The delta of the next record (its tag noted for internal tracks), or -1
    // at the end of the stream.
    std::int32_t readEventHeader(int stream, std::int16_t& tag);
    // Reads the status and the data of the record whose header was read
    // (into e, whose buffer is reused from event to event).
    void readEventBody(int stream, Event& e);
    // Header and body of the next record: its delta (-1 at the end of the
    // stream, the body then not read), the tag and e as readEventHeader and
    // readEventBody give them.
    std::int32_t readRecord(int stream, std::int16_t& tag, Event& e);
    // A record of fixed size that lies whole in its stream's loaded page.
    struct PageRecord {
        std::int32_t used = 0;  // bytes of the record
        std::int32_t delta = 0;
        int quantityBytes = 0;
        std::int16_t tag = 0;
        std::uint8_t status = 0;
        int size = 0;  // data bytes after the status
        const std::uint8_t* data = nullptr;
    };
    // The bytes from the stream's read position to the end of its loaded page
    // or of the stream; 0 when its next page is not loaded yet.
    std::int32_t bytesLeftInPage(int stream) const;
    // The stream's next record when it is such a record (nothing is read).
    bool findRecordInPage(int stream, PageRecord& r) const;
    // readRecord for such a record; false, with nothing read, for any other.
    bool readRecordInPage(int stream, std::int32_t& delta, std::int16_t& tag, Event& e);
    // With the stream the only one left in the merge: takes and writes the
    // records that follow in its page, as the merge would one by one.
    void copyRecordsInPage(int stream, std::int16_t& tag, std::int64_t& time,
                           std::int64_t& lastWritten);
    // Writes the run of records with a one-byte delta and a channel message
    // that follows in the stream's page as it stands, adding the deltas to
    // time; the number of bytes.
    std::int32_t copyChannelMessageRun(int stream, std::int64_t& time);
    bool isWrittenKind(std::uint8_t status) const;
    std::size_t chooseNextStream(const std::array<std::int16_t, StreamCount>& active,
                                 std::size_t activeCount,
                                 const std::array<std::int64_t, StreamCount>& nextTime) const;
    static bool isNoteOn(const Event& e);
    static bool endsNote(const Event& e, const Event& noteOn);
    bool partHasEvents(int partTrack);
    void findTracks();

    // The streams being merged into one chunk: those that still hold events
    // (in increasing stream order), each with the time and tag of its next
    // event.
    struct Merge {
        std::array<std::int16_t, StreamCount> active{};
        std::size_t activeCount = 0;
        std::array<std::int64_t, StreamCount> nextTime{};
        std::array<std::int16_t, StreamCount> tags{};
        std::int64_t lastWritten = 0;
        std::int64_t latestEnd = 0;
        std::int64_t partEnd = 0;
    };

    void writeHeader(int format);
    // One chunk: its header with a length field filled in at its end, the
    // merged events of outputTrack and the end of the track.
    void writeTrack(int number);
    // Writes the chunk header; gives where its length goes.
    std::int32_t beginChunk();
    void startMerge(Merge& m);
    void mergeStreams(Merge& m);
    void writeEndOfTrack(const Merge& m);
    // Fills in the length; gives it.
    std::int32_t finishChunk(std::int32_t lengthField);
    void writeQuantity(std::int32_t value);
    void writeByte(int byte);
    // The event's delta, status and data.
    void writeEvent(std::int32_t delta, const Event& e);
    [[gnu::always_inline]] inline void writeEventBytes(std::int32_t delta, std::uint8_t status,
                                                       const std::uint8_t* data, std::size_t size);
    // writeEventBytes for what its inline part does not take.
    void writeEventBytesAnyway(std::int32_t delta, std::uint8_t status, const std::uint8_t* data,
                               std::size_t size);

    TrackStore* store;
    std::unique_ptr<FileStream> output;
    std::array<std::int32_t, StreamCount> readPosition{};
    std::array<std::int32_t, StreamCount> startPosition{};
    std::int16_t trackCount = 1;
    std::int16_t currentStream = 0;
    std::int16_t eventTag = 0;
    std::int16_t outputTrack = -1;
    std::int16_t quantityBytes = 0;
    std::array<std::uint8_t*, StreamCount> readPointer{};
    std::array<std::uint8_t*, StreamCount> bufferStart{};
    // Per stream: its next event, read ahead so that the merge can look at it.
    std::array<Event, StreamCount> nextEvent{};
    // Per stream: the number of that event among the stream's records, for
    // the source map.
    std::array<std::size_t, StreamCount> nextRecord{};
    // Part tracks 1 to 32 that get a chunk in format 1 (index 0 unused).
    std::array<bool, 33> hasTrack{};
};
