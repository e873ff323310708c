// The velocity a note struck now gets, with the part's velocity envelope.
#pragma once

#include <cstdint>

class PartState;

// The part's velocity, or while velocityEnvelopeActive is set the envelope's
// value at the part's time; an envelope whose end has been reached is closed
// (velocity := the low 8 bits of its target).
std::uint8_t currentVelocity(PartState& part);
