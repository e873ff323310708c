// Reading one stream of the track store record by record: its pages in the
// order the store gave them, each record's tag, delta, status and data.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/midi_vocabulary.h"
#include "output/midi_quantity.h"
#include "output/track_store.h"

// A record's status and what follows it in the file: inline for the records
// of fixed size read whole from their page, else in longData.
struct StreamEvent {
    std::uint8_t status = 0;
    bool complete = false;
    bool isLong = false;
    std::uint8_t shortCount = 0;
    std::array<std::uint8_t, 2> shortData{};
    std::vector<std::uint8_t> longData;

    std::size_t size() const { return isLong ? longData.size() : shortCount; }
    const std::uint8_t* data() const { return isLong ? longData.data() : shortData.data(); }
};

// A record of fixed size that lies whole in its stream's loaded page.
struct PageRecord {
    std::int32_t used = 0;  // bytes of the record
    std::int32_t delta = 0;
    std::int16_t tag = 0;
    std::uint8_t status = 0;
    int size = 0;  // data bytes after the status
    const std::uint8_t* data = nullptr;
};

// Number of data bytes that follow a status of fixed size; -1 for the kinds
// whose data carry their own length.
inline int fixedDataBytes(std::uint8_t status) {
    if (status < 0x10) {
        return 2;  // deleted event or placeholder
    }
    if (!midi::isStatus(status)) {
        return 0;  // time-only event
    }
    if (status < midi::ProgramChange ||
        (midi::isChannelStatus(status) && status >= midi::PitchBend)) {
        return 2;
    }
    if (status < midi::PitchBend) {
        return 1;
    }
    switch (status) {
        case midi::SystemExclusive:
        case midi::EndOfExclusive:
        case midi::MetaEvent:
            return -1;
        case midi::TimeCodeQuarter:
        case midi::SongSelect:
            return 1;
        case midi::SongPosition:
            return 2;
        default:
            return 0;
    }
}

// Deleted and time-only events only carry time. A lone data byte (0x20-0x7F)
// in status position is never stored; written to the file it would be read as
// running status, so it is carried like them.
inline bool isWrittenKind(std::uint8_t status) {
    return midi::isStatus(status);
}

// The tag a part's own stream implies: the output track of its part.
constexpr std::int16_t partTrackOf(int stream) {
    return static_cast<std::int16_t>(stream - (PartStreamBase - 1));
}

class StreamCursor {
  public:
    // Over stream of the store, before its first record (a stream that owns
    // no page has none).
    void attach(TrackStore& s, int stream);
    // Back before the first record.
    void rewind() {
        position = start;
        pointer = bufferStart;
    }
    bool holdsRecords() const { return start >= 0; }
    int stream() const { return number; }

    // Header and body of the next record: its delta (-1 at the end of the
    // stream, the body then not read), its tag (the output track) and the
    // event, whose buffer is reused from record to record.
    [[gnu::always_inline]] std::int32_t readRecord(std::int16_t& tag, StreamEvent& e) {
        std::int32_t delta = 0;
        if (readRecordInPage(delta, tag, e)) {
            return delta;
        }
        delta = readHeader(tag);
        if (delta >= 0) {
            readBody(e);
        }
        return delta;
    }

    // The bytes from the read position to the end of the loaded page or of
    // the stream; 0 when its next page is not loaded yet.
    std::int32_t bytesLeftInPage() const {
        if (position % StorePageSize == 0) {
            return 0;
        }
        return std::min(StorePageSize - position % StorePageSize,
                        store->endPositions[static_cast<std::size_t>(number)] - position);
    }
    // Those bytes themselves.
    const std::uint8_t* bytesInPage() const { return pointer; }
    // The next record when it is one of fixed size that lies whole in the
    // loaded page (nothing is read).
    bool findRecordInPage(PageRecord& r) const;
    // Moves on by bytes that lie in the loaded page.
    void skipInPage(std::int32_t bytes) {
        position += bytes;
        pointer += bytes;
    }

  private:
    // The next byte of the stream, -1 at its end.
    int readByte() {
        if (position % StorePageSize != 0 &&
            position < store->endPositions[static_cast<std::size_t>(number)]) {
            ++position;
            return *pointer++;
        }
        return readByteFromNextPage();
    }
    // readByte where the page ends (or the stream): looks up the stream's
    // next page and loads it.
    int readByteFromNextPage();
    std::int32_t readQuantity();
    // The delta of the next record (its tag noted for internal tracks), or -1
    // at the end of the stream.
    std::int32_t readHeader(std::int16_t& tag);
    // Reads the status and the data of the record whose header was read.
    void readBody(StreamEvent& e);
    // readRecord for a record that findRecordInPage finds; false, with
    // nothing read, for any other.
    [[gnu::always_inline]] bool readRecordInPage(std::int32_t& delta, std::int16_t& tag,
                                                 StreamEvent& e) {
        PageRecord r;
        if (!findRecordInPage(r)) {
            return false;
        }
        tag = r.tag;
        delta = r.delta;
        e.status = r.status;
        e.isLong = false;
        e.shortCount = static_cast<std::uint8_t>(r.size);
        for (int i = 0; i < r.size; ++i) {
            e.shortData[static_cast<std::size_t>(i)] = r.data[i];
        }
        e.complete = true;
        skipInPage(r.used);
        return true;
    }

    TrackStore* store = nullptr;
    std::int16_t number = 0;
    std::int32_t position = -1;  // of the next byte in the work file; -1: none
    std::int32_t start = -1;     // of the first page; -1: the stream owns none
    std::uint8_t* pointer = nullptr;
    std::uint8_t* bufferStart = nullptr;  // the stream's page buffer in the store
};

// A part's usual record, and the one read most: a one-byte delta and a
// three-byte channel message.
inline bool StreamCursor::findRecordInPage(PageRecord& r) const {
    const std::int32_t available = bytesLeftInPage();
    if (available <= 0) {
        return false;
    }
    const std::uint8_t* bytes = pointer;
    r.tag = partTrackOf(number);
    if (number >= PartStreamBase && available >= 4 && !midi::isStatus(bytes[0]) &&
        midi::isStatus(bytes[1]) &&
        (bytes[1] < midi::ProgramChange ||
         (bytes[1] >= midi::PitchBend && bytes[1] < midi::SystemExclusive))) {
        r.delta = bytes[0];
        r.status = bytes[1];
        r.size = 2;
        r.data = bytes + 2;
        r.used = 4;
        return true;
    }
    std::int32_t used = 0;
    if (number < PartStreamBase) {
        r.tag = bytes[used++];
    }
    std::int32_t value = 0;
    for (int count = 0; count < MaxQuantityBytes;) {
        if (used >= available) {
            return false;
        }
        const int b = bytes[used++];
        ++count;
        value = value * 128 + (b & 0x7F);
        if ((b & 0x80) == 0) {
            break;
        }
    }
    if (used >= available) {
        return false;
    }
    r.status = bytes[used++];
    r.size = fixedDataBytes(r.status);
    if (r.size < 0 || used + r.size > available) {
        return false;
    }
    r.delta = value;
    r.data = bytes + used;
    r.used = used + r.size;
    return true;
}
