// Reading one stream of the track store: what lies beyond the loaded page.
#include "output/stream_cursor.h"

// Takes the records that readRecord cannot read whole from the loaded page: those that run into
// another page or carry their own length. Bytes come through readByte, which falls back to
// readByteFromNextPage at a page boundary or the stream's end. readHeader must come before
// readBody, as both advance one position. Attaching loads nothing; the first read does. A stream
// without pages gets start -1, so holdsRecords must be checked before reading.
void StreamCursor::attach(TrackStore& s, int stream) {
    store = &s;
    number = static_cast<std::int16_t>(stream);
    bufferStart = s.buffer(stream).data();
    pointer = bufferStart;
    start = s.usedFlags[static_cast<std::size_t>(stream)] != 0 ? s.findOwnedPage(stream, 0) : -1;
    position = start;
}

int StreamCursor::readByteFromNextPage() {
    if (position % StorePageSize == 0) {
        position = store->findOwnedPage(number, position);
        if (position < 0) {
            return -1;
        }
        pointer = bufferStart;
        store->readPage(number, position);
    }
    ++position;
    // position is already one past the byte wanted, so equality with the end still leaves that
    // last byte to return.
    if (store->endPositions[static_cast<std::size_t>(number)] < position) {
        return -1;
    }
    return *pointer++;
}

std::int32_t StreamCursor::readQuantity() {
    std::int32_t value = 0;
    for (int count = 0; count < MaxQuantityBytes;) {
        const int b = readByte();
        if (b < 0) {
            return -1;
        }
        ++count;
        // Seven bits per byte, high group first: 0x81 0x48 gives 1 * 128 + 72 = 200.
        value = value * 128 + (b & 0x7F);
        if ((b & 0x80) == 0) {
            break;
        }
    }
    return value;
}

std::int32_t StreamCursor::readHeader(std::int16_t& tag) {
    std::int16_t t = 0;
    // Part streams store no tag byte, so reading one here would swallow the delta's first byte.
    if (number >= PartStreamBase) {
        t = partTrackOf(number);
    } else {
        const int b = readByte();
        if (b < 0) {
            return -1;
        }
        t = static_cast<std::int16_t>(b);
    }
    const std::int32_t delta = readQuantity();
    if (delta >= 0) {
        tag = t;
    }
    return delta;
}

void StreamCursor::readBody(StreamEvent& e) {
    e.status = 0;
    e.isLong = true;
    e.longData.clear();
    // Stays false on every early return; the merge then drops the event and the stream.
    e.complete = false;
    const int status = readByte();
    if (status < 0) {
        return;
    }
    e.status = static_cast<std::uint8_t>(status);
    const int fixed = fixedDataBytes(e.status);
    int count = fixed;
    if (fixed < 0) {
        if (e.status == midi::MetaEvent) {
            const int type = readByte();
            if (type < 0) {
                return;
            }
            e.longData.push_back(static_cast<std::uint8_t>(type));
        }
        const std::int32_t length = readQuantity();
        if (length < 0) {
            return;
        }
        std::uint8_t quantity[MaxQuantityBytes];
        // The length was consumed while decoding, so it is encoded again: FF 03 02 41 42 leaves 03
        // 02 41 42 in longData.
        const int n = encodeQuantity(length, quantity);
        e.longData.insert(e.longData.end(), quantity, quantity + n);
        count = length;
    }
    for (int i = 0; i < count; ++i) {
        const int b = readByte();
        if (b < 0) {
            return;  // the stream ended inside the event: it is not written
        }
        e.longData.push_back(static_cast<std::uint8_t>(b));
    }
    e.complete = true;
}
