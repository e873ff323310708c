// The velocity commands: V and @V (value, envelope, random period), @< and
// @> (steps and their envelope form).
#include "control/velocity_commands.h"

#include <cstdint>

#include "control/compat_parts.h"
#include "control/control_emission.h"
#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "output/data_byte.h"
#include "part/current_velocity.h"
#include "part/length_reader.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr int SsgVelocityScale = 8;
// The curve byte that marks a random period.
constexpr std::int8_t RandomCurve = -128;

// Reports a value out of range but lets the caller go on with it.
void checkVelocity(int value) {
    if (!isDataByte(value)) {
        reportError(ErrorCode::OutOfRange);
    }
}

// The curve of an envelope form, kept as the signed byte it is stored in. The
// byte -128 is the mark of the random form and cannot be a curve.
bool storeCurve(int written, std::int8_t& curve) {
    curve = static_cast<std::int8_t>(written & 0xFF);
    if (curve == RandomCurve) {
        reportError(ErrorCode::OutOfRange);
        return false;
    }
    return true;
}

void startEnvelope(PartState& part, std::int8_t curve, int target, std::int32_t length) {
    VelocityEnvelope& envelope = part.velocityEnvelope;
    envelope.curve = curve;
    envelope.target = static_cast<std::uint16_t>(clampDataByte(target));
    envelope.startTime = part.time;
    envelope.endTime = laterTime(part.time, length);
    part.velocityEnvelopeActive = true;
}

void startRandomPeriod(PartState& part, int first, int second, std::int32_t length) {
    VelocityEnvelope& envelope = part.velocityEnvelope;
    envelope.curve = RandomCurve;
    envelope.startTime = (clampDataByte(first) << 8) | clampDataByte(second);
    // The velocity of before the period comes back when it ends.
    envelope.target = part.velocity;
    envelope.endTime = laterTime(part.time, length);
    part.velocityEnvelopeActive = true;
}

// The new start value takes effect: scaled on the SSG parts, sent as the
// volume from level 2 on, and kept when it is a velocity.
void applyVelocity(SongContext& song, PartState& part, int value) {
    if (settings().compatMode != 0 && isSsgPart(part.partIndex)) {
        value *= SsgVelocityScale;
    }
    if (settings().compatMode >= 2) {
        emitVolumeControl(song, part, value);
    }
    if (!isDataByte(value)) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    part.velocity = static_cast<std::uint8_t>(value);
}

// The list after "V(": a, or a,b,len[,c], or a,b,len,R. False when the
// command ends without an effect.
bool readVelocityList(SongContext& song, PartState& part, TempStream& in, int& value) {
    const int a = readNumberOrHex(in);
    checkVelocity(a);
    if (!acceptAfterBlanks(in, ',')) {
        if (!acceptAfterBlanks(in, ')')) {
            reportError(ErrorCode::Syntax);
            skipPastClosingParen(in);
            return false;
        }
        // A running envelope goes on from the new start value.
        value = a;
        return true;
    }
    const int b = readNumberOrHex(in);
    checkVelocity(b);
    if (!acceptAfterBlanks(in, ',')) {
        reportError(ErrorCode::Syntax);
        skipPastClosingParen(in);
        return false;
    }
    const std::int32_t length = readTiedLength(song, part, in);
    std::int8_t curve = 0;
    bool random = false;
    if (acceptAfterBlanks(in, ',')) {
        const std::int16_t c = readNumber(in);
        if (c == NoNumber) {
            const int ch = nextNonBlank(in);
            if (ch != 'R' && ch != 'r') {
                in.skip(-1);
                reportError(ErrorCode::Syntax);
                skipPastClosingParen(in);
                return false;
            }
            random = true;
        } else if (!storeCurve(c, curve)) {
            skipPastClosingParen(in);
            return false;
        }
    }
    if (!acceptAfterBlanks(in, ')')) {
        reportError(ErrorCode::Syntax);
        skipPastClosingParen(in);
        return false;
    }
    if (length == LengthOutOfRange) {
        return false;  // reported; the velocity stays as it is
    }
    if (random) {
        startRandomPeriod(part, a, b, length);
    } else {
        startEnvelope(part, curve, b, length);
    }
    value = a;
    return true;
}

// "@<(" or "@>(": an envelope from the present velocity by amount over a
// length. Nothing is sent, in any mode.
void readStepEnvelope(SongContext& song, PartState& part, TempStream& in, int sign) {
    const int amount = readNumberOrHex(in);
    acceptAfterBlanks(in, ',');
    const std::int32_t length = readTiedLength(song, part, in);
    std::int8_t curve = 0;
    if (acceptAfterBlanks(in, ',')) {
        const std::int16_t c = readNumber(in);
        if (c == NoNumber) {
            reportError(ErrorCode::Syntax);
            return;
        }
        if (!storeCurve(c, curve)) {
            // The list itself is whole; its ')' must not be read as a
            // command of its own.
            acceptAfterBlanks(in, ')');
            return;
        }
    }
    if (!acceptAfterBlanks(in, ')')) {
        reportError(ErrorCode::Syntax);
        return;
    }
    if (length == LengthOutOfRange) {
        return;
    }
    const int target = part.velocity + sign * amount;
    checkVelocity(target);
    startEnvelope(part, curve, target, length);
}

}  // namespace

void velocityCommand(SongContext& song, PartState& part, TempStream& in, int) {
    // Whatever follows, a running envelope is first frozen at its present
    // value (or closed when it has ended).
    part.velocity = currentVelocity(part);
    int value = 0;
    const std::int16_t n = readNumber(in);
    if (n != NoNumber) {
        part.velocityEnvelopeActive = false;
        value = n;
    } else if (!acceptAfterBlanks(in, '(')) {
        reportError(ErrorCode::MissingNumber);
        return;
    } else if (!readVelocityList(song, part, in, value)) {
        return;
    }
    applyVelocity(song, part, value);
}

void velocityStepCommand(SongContext& song, PartState& part, TempStream& in, int command) {
    const int sign = command == '<' ? -1 : 1;
    int n = readNumber(in);
    part.velocity = currentVelocity(part);
    if (n == NoNumber) {
        if (acceptAfterBlanks(in, '(')) {
            readStepEnvelope(song, part, in, sign);
            return;
        }
        n = 1;
    }
    if (settings().compatMode != 0 && isSsgPart(part.partIndex)) {
        n *= SsgVelocityScale;
    }
    const int v = part.velocity + sign * n;
    if (!isDataByte(v)) {
        reportError(ErrorCode::OutOfRange);
    }
    part.velocity = static_cast<std::uint8_t>(clampDataByte(v));
    if (settings().compatMode >= 2) {
        emitVolumeControl(song, part, part.velocity);
    }
}
