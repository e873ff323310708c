// The bytes of a system exclusive message or of a single MIDI message as the
// extended commands collect them from their lists.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

class FileStream;

constexpr int MaxSystemExclusiveBytes = 1024;

// Keeps at most `limit` bytes but counts every byte given, so that a list
// that is too long is refused as a whole instead of being cut.
struct ByteList {
    explicit ByteList(int keepAtMost) : limit(std::clamp(keepAtMost, 0, MaxSystemExclusiveBytes)) {}

    void append(int byte) {
        if (count < limit) {
            bytes[static_cast<std::size_t>(count)] = static_cast<std::uint8_t>(byte);
        }
        ++count;
    }
    int kept() const { return std::min(count, limit); }
    bool overflowed() const { return count > limit; }

    std::array<std::uint8_t, MaxSystemExclusiveBytes> bytes{};
    int limit;
    std::int32_t count = 0;
};

// The text of an item in double quotes, read just behind its opening quote:
// every character one byte, blanks included, up to the closing quote, the end
// of the source line or the end of the work stream. \" stands for a double
// quote; a backslash before anything else is itself.
void readQuotedText(FileStream& in, ByteList& list);
