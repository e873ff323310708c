// The chunks of a Standard MIDI File as they go out.
#include "output/chunk_writer.h"

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"

// After the tag and the length 6 come three 16-bit fields, high byte first. The high bytes of
// format and tracks are fixed at 0, so tracks must not exceed 255. A division of 480 is written as
// 0x01 0xE0.
void ChunkWriter::writeHeader(int format, int tracks, std::uint16_t division) {
    const std::uint8_t header[14] = {'M',
                                     'T',
                                     'h',
                                     'd',
                                     0,
                                     0,
                                     0,
                                     6,
                                     0,
                                     static_cast<std::uint8_t>(format),
                                     0,
                                     static_cast<std::uint8_t>(tracks),
                                     static_cast<std::uint8_t>(division >> 8),
                                     static_cast<std::uint8_t>(division & 0xFF)};
    for (std::uint8_t b : header) {
        writeByte(b);
    }
}

std::int32_t ChunkWriter::beginChunk() {
    for (char c : {'M', 'T', 'r', 'k'}) {
        writeByte(c);
    }
    // Taken after the tag and before the four placeholder bytes: finishChunk seeks to this place
    // and counts from it.
    const std::int32_t lengthField = output.tell();
    for (int i = 0; i < 4; ++i) {
        writeByte(0);
    }
    return lengthField;
}

std::int32_t ChunkWriter::finishChunk(std::int32_t lengthField) {
    const std::int32_t end = output.tell();
    // The length covers neither the tag nor its own four bytes: with the field at 18 and the end
    // at 122 it is 100.
    const std::int32_t length = end - lengthField - 4;
    output.seek(lengthField);
    for (int shift = 24; shift >= 0; shift -= 8) {
        writeByte((length >> shift) & 0xFF);
    }
    // Back to the end, or the next chunk would overwrite this one's events.
    output.seek(end);
    return length;
}

// Has to come before finishChunk, so that these bytes are counted in the chunk's length.
void ChunkWriter::writeEndOfTrack(std::int32_t delta) {
    writeQuantity(delta);
    writeByte(midi::MetaEvent);
    writeByte(midi::meta::EndOfTrack);
    writeByte(0x00);
}

// A gap of 2^28 ticks or more has no four-byte form; writing the longest one
// keeps the file readable.
void ChunkWriter::writeQuantity(std::int32_t value) {
    if (value > MaxQuantity) {
        reportError(ErrorCode::OutOfRange);
        value = MaxQuantity;
    }
    std::uint8_t quantity[MaxQuantityBytes];
    // 480 takes two bytes, 0x83 0x60: 3 * 128 + 96.
    const int n = encodeQuantity(value, quantity);
    for (int i = 0; i < n; ++i) {
        writeByte(quantity[i]);
    }
}

void ChunkWriter::writeEventAnyway(std::int32_t delta, std::uint8_t status,
                                   const std::uint8_t* data, std::size_t size) {
    // These cases do not fit the seven bytes asked for below (four of delta, a status, two of
    // data), and a delta too long must pass through writeQuantity to be reported and limited.
    if (delta > MaxQuantity || size > 2) {
        writeQuantity(delta);
        writeByte(status);
        for (std::size_t i = 0; i < size; ++i) {
            writeByte(data[i]);
        }
        return;
    }
    // Straight into the output's page: assembled elsewhere first, the bytes
    // would be loaded again before their stores had landed.
    if (std::uint8_t* out = output.roomInPage(MaxQuantityBytes + 3)) {
        int n = encodeQuantity(delta, out);
        out[n++] = status;
        for (std::size_t i = 0; i < size; ++i) {
            out[n++] = data[i];
        }
        // Moves on by the bytes really written, often fewer than the seven asked for: delta 0 with
        // one data byte takes 3.
        output.advanceInPage(n);
        return;
    }
    // Without room for seven bytes in the page, the same event goes out byte by byte.
    writeQuantity(delta);
    writeByte(status);
    for (std::size_t i = 0; i < size; ++i) {
        writeByte(data[i]);
    }
}
