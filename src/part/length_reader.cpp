// Length expressions of notes, rests and lengths, with their 1/100000-tick
// fractions and the part's carried remainder.
#include "part/length_reader.h"

#include <array>

#include "core/diagnostics.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr std::int32_t FractionFloor = 100;  // a smaller carry is rounding noise
// A remainder is below two ticks after any one length; only dots applied
// again and again to the default length ("l." in a repeat) or thousands of
// ties make it grow further.
constexpr std::int64_t MaxHeldFraction = LatestTime / 2;

// Runs before the length is read, so that the tick a previous length took
// from the carry is paid back exactly once.
void settleCarry(PartState& part) {
    while (part.fractionCarry >= FractionRoundUp) {
        part.fractionCarry -= FractionUnit;
    }
    if (part.fractionCarry < FractionFloor) {
        part.fractionCarry = 0;
    }
}

// Ticks of a 1/n note and the remainder in 1/100000 tick. Worked out in 64
// bits so that a large time base neither wraps the whole note nor the
// remainder; with ordinary time bases the values are the 16-bit ones.
void computeNoteValue(std::int16_t timebase, std::int16_t n, std::int32_t& ticks,
                      std::int32_t& fraction) {
    const std::int64_t whole = 4 * static_cast<std::int64_t>(timebase);
    const std::int64_t t = whole / n;
    ticks = static_cast<std::int32_t>(t);
    fraction = static_cast<std::int32_t>(whole * FractionUnit / n - t * FractionUnit);
}

// The values of the lengths 1 to 128, which are nearly all a song writes, are
// worked out once per time base: each costs two 64-bit divisions.
constexpr int RememberedLengths = 128;
struct RememberedValue {
    bool known = false;
    std::int16_t timebase = 0;
    std::int32_t ticks = 0;
    std::int32_t fraction = 0;
};
std::array<RememberedValue, RememberedLengths + 1> rememberedValues{};

void noteValue(const SongContext& song, std::int16_t n, std::int32_t& ticks,
               std::int32_t& fraction) {
    if (n < 1 || n > RememberedLengths) {
        computeNoteValue(song.timebase, n, ticks, fraction);
        return;
    }
    RememberedValue& value = rememberedValues[static_cast<std::size_t>(n)];
    if (!value.known || value.timebase != song.timebase) {
        computeNoteValue(song.timebase, n, value.ticks, value.fraction);
        value.timebase = song.timebase;
        value.known = true;
    }
    ticks = value.ticks;
    fraction = value.fraction;
}

// A remainder beyond MaxHeldFraction gives its whole ticks to the length, so
// that neither it nor the carry it is added to can wrap.
std::int32_t holdFraction(std::int64_t& ticks, std::int64_t fraction) {
    if (fraction > MaxHeldFraction) {
        ticks += fraction / FractionUnit;
        fraction %= FractionUnit;
    }
    return static_cast<std::int32_t>(fraction);
}

// A length outside the range of a part's time is error 20 and LengthOutOfRange.
std::int32_t checkedLength(std::int64_t ticks) {
    if (ticks > LatestTime || ticks < -LatestTime) {
        reportError(ErrorCode::OutOfRange);
        return LengthOutOfRange;
    }
    return static_cast<std::int32_t>(ticks);
}

}  // namespace

std::int32_t readLength(SongContext& song, PartState& part, FileStream& in) {
    settleCarry(part);
    const std::int16_t n = readNumber(in);
    std::int32_t ticks = 0;
    if (n == NoNumber) {
        ticks = part.defaultLength;
        part.lengthFraction = part.defaultFraction;
    } else {
        if (song.inTuplet != 0) {
            reportError(ErrorCode::NotInTuplet);
        }
        if (n != 0) {
            noteValue(song, n, ticks, part.lengthFraction);
        } else {
            ticks = song.zeroLength;
            part.lengthFraction = song.zeroFraction;
        }
    }

    // Dots and subtractions are worked out in 64 bits, so that a length that
    // grows beyond a part's time range is refused rather than wrapped.
    std::int64_t total = ticks;
    std::int32_t step = ticks;
    std::int64_t fraction = part.lengthFraction;
    std::int64_t fractionStep = fraction;
    // What follows a length is mostly the next command: then there is
    // nothing more to read here and nothing to give back.
    constexpr int NextCommand = -2;
    const int following = skipBlanksToPlain(in);
    const bool lengthGoesOn =
        following < 0 || following == '.' || following == '-' || following == '/' || in.atEnd;
    int ch = lengthGoesOn ? nextNonBlank(in) : NextCommand;
    while (ch == '.') {
        if (ticks != 0) {
            step /= 2;
            total += step;
            fractionStep /= 2;
            fraction += fractionStep;
        }
        ch = nextNonBlank(in);
    }
    part.lengthFraction = holdFraction(total, fraction);

    // The end of the data ends the length: a '-' that ends the work file
    // has nothing after it to subtract.
    bool tooLong = false;
    if (ch == '-' && !in.atEnd) {
        const std::int32_t subtracted = readLength(song, part, in);
        tooLong = subtracted == LengthOutOfRange;  // reported where it was read
        total -= tooLong ? 0 : subtracted;
    } else if (ch == '/') {
        if (n != NoNumber) {
            part.lengthFraction = 0;
            return n;
        }
        // A tick mark needs the count written before it; without one the
        // length read so far (the default length) stands.
        reportError(ErrorCode::MissingNumber);
    } else if (ch != NextCommand) {
        in.fastSkip(-1);
    }

    if (!song.noFractionCarry) {
        const std::int32_t fractions = part.lengthFraction + part.fractionCarry;
        if (fractions >= FractionRoundUp) {
            total += (static_cast<std::uint32_t>(fractions) + 500u) /
                     static_cast<std::uint32_t>(FractionUnit);
        }
    }
    if (tooLong) {
        return LengthOutOfRange;
    }
    return checkedLength(total);
}

std::int32_t readTiedLength(SongContext& song, PartState& part, FileStream& in) {
    const std::int32_t first = readLength(song, part, in);
    bool tooLong = first == LengthOutOfRange;
    std::int64_t sum = first < 0 ? 0 : first;
    std::int64_t fractions = part.lengthFraction;
    // Once the data has ended nothing more can be tied.
    while (!in.atEnd) {
        if (nextNonBlank(in) != '^') {
            in.fastSkip(-1);
            break;
        }
        const std::int32_t tied = readLength(song, part, in);
        tooLong = tooLong || tied == LengthOutOfRange;
        sum += tooLong ? 0 : tied;
        fractions += part.lengthFraction;
    }
    part.lengthFraction = holdFraction(sum, fractions);
    // Each length already reported its own excess.
    if (tooLong) {
        return LengthOutOfRange;
    }
    return checkedLength(sum);
}

std::int32_t readEventLength(SongContext& song, PartState& part, FileStream& in) {
    const std::int32_t ticks = readLength(song, part, in);
    if (ticks >= 0 || ticks == LengthOutOfRange) {
        return ticks;
    }
    reportError(ErrorCode::OutOfRange);
    part.lengthFraction = 0;
    return 0;
}
