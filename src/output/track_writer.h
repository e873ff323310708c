// The writer of one store stream: event records with their delta times.
#pragma once

#include <cstdint>

#include "output/track_store.h"

// An event record is [tag byte] delta-time event-bytes. The tag exists only
// in internal tracks and names the output track (0 the conductor, 1 to 32 the
// parts); a part's own stream needs none.
class TrackWriter {
  public:
    TrackWriter() = default;
    TrackWriter(const TrackWriter&) = default;
    TrackWriter& operator=(const TrackWriter&) = default;
    virtual ~TrackWriter() = default;

    // Binds the writer to its stream and the stream's cache buffer.
    void attach(TrackStore& s, int stream);

    // Appends one byte, taking a new page when the current one is full. No page
    // left: error 14, and the program ends with 255.
    void putByte(int byte);
    // Writes the tag (when the records carry one), the delta and count bytes.
    // The channel nibble of a status below 0xF0 is replaced by `channel`, also
    // in the caller's buffer. A delta above MaxQuantity cannot be stored:
    // error 20, and the largest storable delta is written instead.
    void writeEvent(std::int32_t delta, std::uint8_t* bytes, int count);
    // Replaces a byte already written to the stream.
    void patchByte(int byte, std::int32_t position);
    // Writes the buffer to the page of the last byte written (if any).
    void flushPage();

    std::int32_t time = 0;
    std::uint8_t* writePointer = nullptr;
    std::uint8_t* buffer = nullptr;
    std::int32_t nextPosition = 0;
    std::int32_t lastEventPos = 0;
    TrackStore* store = nullptr;
    std::int16_t streamNumber = 0;
    std::uint8_t channel = 0;
    // The tag of the records, written only when they carry one.
    std::uint8_t outputTrack = 1;

  protected:
    bool tagged = false;

  private:
    // writeEvent for what its fast way does not take; kept apart so that
    // the fast way saves no registers.
    [[gnu::noinline]] void writeEventAnyway(std::int32_t delta, std::uint8_t* bytes, int count);
};

// The writer of an internal track (streams 0 to 95): every record starts with
// outputTrack, the track of the MIDI file the event belongs to.
class InternalTrack : public TrackWriter {
  public:
    InternalTrack() { tagged = true; }
};
