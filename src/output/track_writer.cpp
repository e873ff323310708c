// The writer of one store stream: event records with their delta times.
#include "output/track_writer.h"

#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/fatal_stop.h"
#include "core/midi_vocabulary.h"
#include "output/midi_quantity.h"
#include "output/source_map.h"

void TrackWriter::attach(TrackStore& s, int stream) {
    store = &s;
    streamNumber = static_cast<std::int16_t>(stream);
    buffer = s.buffer(stream).data();
    writePointer = buffer;
    nextPosition = 0;
    time = 0;
}

void TrackWriter::putByte(int byte) {
    if (nextPosition % StorePageSize == 0) {
        flushPage();
        const std::int32_t page = store->allocatePage(streamNumber, nextPosition);
        if (page < 0) {
            reportError(ErrorCode::TooMuchData);
            stopProgram(exit_status::Fatal);
        }
        nextPosition = page;
        writePointer = buffer;
    }
    *writePointer++ = static_cast<std::uint8_t>(byte);
    ++nextPosition;
    store->endPositions[static_cast<std::size_t>(streamNumber)] = nextPosition;
}

void TrackWriter::writeEvent(std::int32_t delta, std::uint8_t* bytes, int count) {
    store->channelsWritten[static_cast<std::size_t>(streamNumber)] |=
        static_cast<std::uint16_t>(1u << (channel & midi::ChannelMask));
    // Nearly every event is a three-byte channel message a short time after
    // the one before, in the page that is open.
    // Positions are never negative, so the unsigned forms give the same.
    const unsigned open = static_cast<std::uint32_t>(nextPosition) % StorePageSize;
    const unsigned tagBytes = tagged ? 1u : 0u;
    if (count == 3 && static_cast<std::uint32_t>(delta) < 0x80 &&
        bytes[0] < midi::SystemExclusive && open - 1 < StorePageSize - 4 - tagBytes &&
        store->sourceMap == nullptr) {
        bytes[0] = midi::withChannel(bytes[0], channel);
        std::uint8_t* out = writePointer;
        if (tagged) {
            *out++ = outputTrack;
        }
        out[0] = static_cast<std::uint8_t>(delta);
        out[1] = bytes[0];
        out[2] = bytes[1];
        out[3] = bytes[2];
        writePointer = out + 4;
        lastEventPos = nextPosition + static_cast<std::int32_t>(tagBytes) + 1;
        nextPosition += static_cast<std::int32_t>(tagBytes) + 4;
        store->endPositions[static_cast<std::size_t>(streamNumber)] = nextPosition;
        return;
    }
    writeEventAnyway(delta, bytes, count);
}

void TrackWriter::writeEventAnyway(std::int32_t delta, std::uint8_t* bytes, int count) {
    if (store->sourceMap != nullptr) {
        noteRecord(*store->sourceMap, streamNumber);
    }
    if (tagged) {
        putByte(outputTrack);
    }
    if (delta > MaxQuantity) {
        reportError(ErrorCode::OutOfRange);
        delta = MaxQuantity;
    }
    std::uint8_t quantity[MaxQuantityBytes];
    const int quantityBytes = encodeQuantity(delta, quantity);
    if (count > 0 && bytes[0] < midi::SystemExclusive) {
        bytes[0] = midi::withChannel(bytes[0], channel);
    }
    // Most events fit into the page that is open: copied in one step.
    const int used = nextPosition % StorePageSize;
    if (used != 0 && count >= 0 && quantityBytes + count <= StorePageSize - used) {
        // Byte by byte: the status byte was just stored, and a wider load
        // over it would have to wait for that store.
        std::uint8_t* out = writePointer;
        for (int i = 0; i < quantityBytes; ++i) {
            *out++ = quantity[i];
        }
        for (int i = 0; i < count; ++i) {
            *out++ = bytes[i];
        }
        writePointer = out;
        lastEventPos = nextPosition + quantityBytes;
        nextPosition += quantityBytes + count;
        store->endPositions[static_cast<std::size_t>(streamNumber)] = nextPosition;
        return;
    }
    for (int i = 0; i < quantityBytes; ++i) {
        putByte(quantity[i]);
    }
    lastEventPos = nextPosition;
    for (int i = 0; i < count; ++i) {
        putByte(bytes[i]);
        // When the delta filled its page, the status byte opens another page,
        // which need not be the next one in the file: only now is its
        // position known.
        if (i == 0) {
            lastEventPos = nextPosition - 1;
        }
    }
}

void TrackWriter::patchByte(int byte, std::int32_t position) {
    if (midi::isChannelStatus(byte)) {
        store->channelsWritten[static_cast<std::size_t>(streamNumber)] |=
            static_cast<std::uint16_t>(1u << (byte & midi::ChannelMask));
    }
    const std::int32_t lastPage = nextPosition > 0 ? (nextPosition - 1) / StorePageSize : -1;
    if (position >= 0 && position / StorePageSize == lastPage) {
        buffer[position % StorePageSize] = static_cast<std::uint8_t>(byte);
        return;
    }
    store->writeByte(position, static_cast<std::uint8_t>(byte));
}

void TrackWriter::flushPage() {
    if (nextPosition > 0) {
        store->writePage(nextPosition - 1, buffer);
    }
}
