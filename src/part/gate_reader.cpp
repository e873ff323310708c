// The gate of notes: how long a note sounds within its length.
#include "part/gate_reader.h"

#include <cstdint>
#include <limits>

#include "core/diagnostics.h"
#include "part/length_reader.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr std::int16_t MaxGateScale = 128;

// An absolute gate must stay a 16-bit gate value; a tick count beyond it
// would wrap into the negative or fractional range and sound as something
// else entirely.
void setAbsoluteGate(std::int32_t ticks, std::int16_t& target) {
    if (ticks < 0 || ticks > std::numeric_limits<std::int16_t>::max() - AbsoluteGate) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    target = static_cast<std::int16_t>(AbsoluteGate + ticks);
}

void readGateScale(PartState& part, FileStream& in) {
    const std::int16_t n = readNumber(in);
    const int close = nextNonBlank(in);
    if (close != ')') {
        in.skip(-1);
        reportError(ErrorCode::UndefinedCharacter);
    } else if (n == NoNumber) {
        reportError(ErrorCode::MissingNumber);
    } else if (n >= 1 && n <= MaxGateScale) {
        part.gateScale = n;
    } else {
        reportError(ErrorCode::OutOfRange);
    }
}

}  // namespace

void readGate(SongContext& song, PartState& part, FileStream& in, std::int16_t& target) {
    const std::int16_t n = readNumber(in);
    if (n != NoNumber) {
        if (n < 0) {
            target = n;
            return;
        }
        const std::int32_t v = static_cast<std::int32_t>(n) * 128 / part.gateScale;
        if (v <= MaxGateFraction) {
            target = static_cast<std::int16_t>(v);
        } else {
            reportError(ErrorCode::OutOfRange);
        }
        return;
    }
    switch (nextNonBlank(in)) {
        case '(':
            readGateScale(part, in);
            break;
        case '+': {
            const std::int16_t ticks = readNumber(in);
            if (ticks == NoNumber) {
                reportError(ErrorCode::MissingNumber);
            } else {
                setAbsoluteGate(ticks, target);
            }
            break;
        }
        case '/': {
            accept(in, '+');
            const std::int32_t length = readLength(song, part, in);
            if (length == LengthOutOfRange) {
                break;  // reported, the gate stays
            }
            if (length >= 0) {
                setAbsoluteGate(length, target);
            } else if (length >= std::numeric_limits<std::int16_t>::min()) {
                target = static_cast<std::int16_t>(length);
            } else {
                reportError(ErrorCode::OutOfRange);
            }
            break;
        }
        default:
            in.skip(-1);
            reportError(ErrorCode::MissingNumber);
            break;
    }
}

std::int32_t gateTicks(std::int16_t gate, std::int32_t length) {
    std::int32_t ticks = 0;
    if (gate >= AbsoluteGate) {
        ticks = gate - AbsoluteGate;
    } else if (gate < 0) {
        ticks = length + gate;
    } else {
        // An arithmetic shift rounds toward minus infinity.
        ticks = static_cast<std::int32_t>((static_cast<std::int64_t>(length) * gate) >> 7);
    }
    // A gate that takes away more than the length would put the note-off
    // before its note-on and move the part back in time.
    return ticks < 0 ? 0 : ticks;
}
