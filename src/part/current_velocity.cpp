// The velocity a note struck now gets, with the part's velocity envelope.
#include "part/current_velocity.h"

#include "output/data_byte.h"
#include "part/part_state.h"
#include "platform/system.h"

namespace {

constexpr std::int8_t RandomCurve = -128;

// Envelopes may be longer than 32767 ticks, so the elapsed time and the
// products are kept in 64 bits and never wrap.
std::int64_t scale(std::int64_t m, std::int64_t x, std::int64_t span) {
    return m * x / span;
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
    const std::int64_t d = static_cast<std::int16_t>(env.target) - part.velocity;
    // A part moved back before the envelope's start stands at its start; this
    // also keeps every power of the elapsed fraction within the envelope.
    std::int64_t elapsed = static_cast<std::int64_t>(part.time) - env.startTime;
    elapsed = elapsed < 0 ? 0 : elapsed;
    const int repeats = env.curve >= 0 ? env.curve + 1 : 1 - env.curve;
    const std::int64_t x = env.curve >= 0 ? elapsed : span - elapsed;
    std::int64_t m = d;
    for (int i = 0; i < repeats; ++i) {
        m = scale(m, x, span);
    }
    return static_cast<std::uint8_t>(clampDataByte(
        static_cast<int>(env.curve >= 0 ? part.velocity + m : part.velocity + d - m)));
}
