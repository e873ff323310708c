// Small records a part keeps about events it has stored and may change later.
#pragma once

#include <cstdint>

// A note that sounds at the part's current time: the stream holding its
// note-off and the position of that note-off's status byte there.
struct SoundingNote {
    std::uint8_t track = 0;  // 0 to 95 an internal track, 96 to 127 a part stream
    std::int32_t eventPos = 0;
    std::uint8_t note = 0;
};

// Where a stored event lies, so that it can be cancelled later.
struct StoredEventRef {
    std::uint8_t track = 0;
    std::int32_t eventPos = 0;
};

// A velocity that moves towards a target over time, or a random velocity.
struct VelocityEnvelope {
    std::int8_t curve = 0;  // -128 marks random mode
    std::uint16_t target = 0;
    std::int32_t endTime = 0;
    std::int32_t startTime = 0;  // in random mode the two bounds (bits 8-15, 0-7)
};
