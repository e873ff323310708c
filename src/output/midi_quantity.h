// The variable-length quantity of Standard MIDI Files and the length of a
// MIDI message, each encoded in exactly one place.
#pragma once

#include <cstddef>
#include <cstdint>

// Largest value that four bytes of a variable-length quantity can hold.
constexpr std::int32_t MaxQuantity = (1 << 28) - 1;
constexpr int MaxQuantityBytes = 4;

// Writes value into out (at least MaxQuantityBytes bytes) and gives the number
// of bytes: the higher 7-bit groups first with bit 7 set, the lowest group
// with bit 7 clear. A negative value gives the single byte (value & 0x7F).
// Values above MaxQuantity must be limited by the caller.
inline int encodeQuantity(std::int32_t value, std::uint8_t* out) {
    if (value < 0) {
        out[0] = static_cast<std::uint8_t>(value & 0x7F);
        return 1;
    }
    int count = 1;
    if (value >= (1 << 21)) {
        count = 4;
    } else if (value >= (1 << 14)) {
        count = 3;
    } else if (value >= (1 << 7)) {
        count = 2;
    }
    for (int i = 0; i < count; ++i) {
        const int shift = 7 * (count - 1 - i);
        const auto group = static_cast<std::uint8_t>((value >> shift) & 0x7F);
        out[i] = i + 1 < count ? static_cast<std::uint8_t>(group | 0x80) : group;
    }
    return count;
}

// Reads a quantity of at most four bytes from bytes (available of them).
// Gives the value and sets used to the bytes taken; -1 when the bytes end
// before the quantity does.
std::int32_t decodeQuantity(const std::uint8_t* bytes, std::size_t available, std::size_t& used);

// Number of bytes of the message that starts at bytes: 3 for 0x80-0xBF and
// 0xE0-0xEF; 2 for 0xC0-0xDF, 0xF1 and 0xF3; 3 for 0xF2; 1 for 0xF6; for 0xF0
// and 0xF7 1 + the bytes of the length quantity + the length; for 0xFF 2 + the
// bytes of the length quantity + the length; 1 for anything else. Never reads
// past available bytes: when the list ends inside the length quantity the
// result is available + 1, so a result above available always means "cut
// short".
std::size_t messageLength(const std::uint8_t* bytes, std::size_t available);
