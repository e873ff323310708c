// The variable-length quantity of Standard MIDI Files and the length of a
// MIDI message.
#include "output/midi_quantity.h"

#include "core/midi_vocabulary.h"

std::int32_t decodeQuantity(const std::uint8_t* bytes, std::size_t available, std::size_t& used) {
    std::int32_t value = 0;
    used = 0;
    while (used < available && used < MaxQuantityBytes) {
        const std::uint8_t b = bytes[used++];
        value = value * 128 + (b & 0x7F);
        if ((b & 0x80) == 0) {
            return value;
        }
    }
    // A fourth byte with bit 7 set still ends the quantity; only running out of
    // bytes leaves it unfinished.
    return used == MaxQuantityBytes ? value : -1;
}

std::size_t messageLength(const std::uint8_t* bytes, std::size_t available) {
    if (available == 0) {
        return 1;
    }
    const std::uint8_t status = bytes[0];
    if ((status >= midi::NoteOff && status < midi::ProgramChange) ||
        (status >= midi::PitchBend && status < midi::SystemExclusive)) {
        return 3;
    }
    if ((status >= midi::ProgramChange && status < midi::PitchBend) ||
        status == midi::TimeCodeQuarter || status == midi::SongSelect) {
        return 2;
    }
    if (status == midi::SongPosition) {
        return 3;
    }
    if (status == midi::SystemExclusive || status == midi::EndOfExclusive ||
        status == midi::MetaEvent) {
        const std::size_t head = status == midi::MetaEvent ? 2 : 1;
        if (available <= head) {
            return available + 1;
        }
        std::size_t used = 0;
        const std::int32_t length = decodeQuantity(bytes + head, available - head, used);
        if (length < 0) {
            return available + 1;
        }
        return head + used + static_cast<std::size_t>(length);
    }
    return 1;
}
