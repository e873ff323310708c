// The chunks of a Standard MIDI File as they go out: the header chunk, a
// track chunk's frame with its length filled in at the end, its events and
// its end-of-track event.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/midi_quantity.h"
#include "source/file_stream.h"

class ChunkWriter {
  public:
    explicit ChunkWriter(FileStream& file) : output(file) {}

    void writeHeader(int format, int tracks, std::uint16_t division);
    // Writes a track chunk's header; gives where its length goes.
    std::int32_t beginChunk();
    // Fills in the length of the chunk begun there; gives it.
    std::int32_t finishChunk(std::int32_t lengthField);

    // The event's delta, status and data.
    [[gnu::always_inline]] void writeEvent(std::int32_t delta, std::uint8_t status,
                                           const std::uint8_t* data, std::size_t size) {
        // The usual event: a two-byte channel message a short time after the
        // one before.
        if (size == 2 && static_cast<std::uint32_t>(delta) < 0x80) {
            if (std::uint8_t* out = output.roomInPage(4)) {
                out[0] = static_cast<std::uint8_t>(delta);
                out[1] = status;
                out[2] = data[0];
                out[3] = data[1];
                output.advanceInPage(4);
                return;
            }
        }
        writeEventAnyway(delta, status, data, size);
    }
    // Records that are, byte for byte, what goes to the file.
    void writeAsTheyStand(const std::uint8_t* bytes, std::int32_t count) {
        output.writeBytes(bytes, count);
    }
    void writeEndOfTrack(std::int32_t delta);

  private:
    // writeEvent for what its inline part does not take.
    void writeEventAnyway(std::int32_t delta, std::uint8_t status, const std::uint8_t* data,
                          std::size_t size);
    // A gap of 2^28 ticks or more is reported and written as the longest one.
    void writeQuantity(std::int32_t value);
    void writeByte(int byte) { output.writeNextInPage(byte); }

    FileStream& output;
};
