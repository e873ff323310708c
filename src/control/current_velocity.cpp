// The velocity a note struck now gets, with the part's velocity envelope.
#include "control/current_velocity.h"

#include "part/part_state.h"
#include "platform/system.h"

namespace {

constexpr std::int8_t RandomCurve = -128;

// Products and quotients are kept to 32 bits as the envelope's arithmetic
// has always been; the 64-bit intermediate only avoids undefined overflow.
std::int32_t scale(std::int32_t m, std::int32_t x, std::int32_t span) {
    const std::int64_t product = static_cast<std::int64_t>(m) * x;
    return static_cast<std::int32_t>(static_cast<std::int32_t>(product) / span);
}

std::uint8_t randomVelocity(const VelocityEnvelope& env) {
    int lo = (env.startTime >> 8) & 0x7F;
    int hi = env.startTime & 0x7F;
    if (lo > hi) {
        std::swap(lo, hi);
    }
    return static_cast<std::uint8_t>(lo + platform::nextRandom() % (hi - lo + 1));
}

}  // namespace

std::uint8_t currentVelocity(PartState& part) {
    if (!part.velocityEnvelopeActive) {
        return part.velocity;
    }
    const VelocityEnvelope& env = part.velocityEnvelope;
    if (part.time >= env.endTime) {
        part.velocity = static_cast<std::uint8_t>(env.target);
        part.velocityEnvelopeActive = false;
        return part.velocity;
    }
    if (env.curve == RandomCurve) {
        return randomVelocity(env);
    }
    const std::int32_t span = env.endTime - env.startTime;
    if (span <= 0) {
        // Only a part moved back before the envelope's start gets here; the
        // envelope has not begun for it yet.
        return part.velocity;
    }
    const std::int32_t d = static_cast<std::int16_t>(env.target) - part.velocity;
    const auto elapsed = static_cast<std::int16_t>(part.time - env.startTime);
    const int repeats = env.curve >= 0 ? env.curve + 1 : 1 - env.curve;
    const std::int32_t x = env.curve >= 0 ? elapsed : static_cast<std::int16_t>(span - elapsed);
    std::int32_t m = d;
    for (int i = 0; i < repeats; ++i) {
        m = scale(m, x, span);
    }
    return static_cast<std::uint8_t>(env.curve >= 0 ? part.velocity + m : part.velocity + d - m);
}
