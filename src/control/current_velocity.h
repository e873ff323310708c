// The velocity a note struck now gets, with the part's velocity envelope.
#pragma once

#include <cstdint>

class PartState;

// A velocity change over time, or a random period. The curve byte 0x80
// (RandomCurve) marks random mode; startTime then holds the two bounds (first
// in bits 8-15, second in bits 0-7) and target the velocity to return to.
struct VelocityEnvelope {
    static constexpr std::int8_t RandomCurve = -128;
    std::int8_t curve = 0;
    std::int16_t target = 0;
    std::int32_t endTime = 0;
    std::int32_t startTime = 0;
};

// 0 to 127. Reads the envelope while velocityEnvelopeActive is set and closes
// it (velocity := target) once the part's time has reached its end.
std::uint8_t currentVelocity(PartState& part);
