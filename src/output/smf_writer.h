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
    // with events, format 0 as one track of every event.
    void run();

  private:
    struct Event {
        std::uint8_t status = 0;
        std::vector<std::uint8_t> data;  // what follows the status in the file
        bool complete = false;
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
    bool isWrittenKind(std::uint8_t status) const;
    std::size_t chooseNextStream(const std::array<std::int16_t, StreamCount>& active,
                                 std::size_t activeCount,
                                 const std::array<std::int64_t, StreamCount>& nextTime) const;
    static bool isNoteOn(const Event& e);
    static bool endsNote(const Event& e, const Event& noteOn);
    bool partHasEvents(int partTrack);
    void findTracks();

    void writeHeader(int format);
    void writeTrack(int number);
    void writeQuantity(std::int32_t value);
    void writeByte(int byte);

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
    // Part tracks 1 to 32 that get a chunk in format 1 (index 0 unused).
    std::array<bool, 33> hasTrack{};
};
