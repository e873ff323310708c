// The velocity a note struck now gets, with the part's velocity envelope.
#pragma once

#include <cstdint>

class PartState;

// 0 to 127. Reads the envelope while velocityEnvelopeActive is set and closes
// it (velocity := target) once the part's time has reached its end.
std::uint8_t currentVelocity(PartState& part);
