// The pitch glide _: the last note bends toward another pitch after a delay
// and comes back to the centre at its end.
#include "control/pitch_glide.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "output/data_byte.h"
#include "part/event_sink.h"
#include "part/note_reader.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"
#include "waveform/change_message.h"

namespace {

constexpr int MaxBendRange = 24;
constexpr int OctaveRange = 12;
constexpr std::int32_t OffsetDivisor = 32;  // the delay counts 1/32 of a quarter note
constexpr std::int64_t StepScale = 1920;

enum class Glide : std::uint8_t { Gliding, Finishing, Done };

// Keeps the part's own range when it lies in 1 to 24 and covers the interval, which saves a range
// message; otherwise takes the smaller of 12 and 24 that covers it. With a part range of 2, an
// interval of 7 gives 12 and one of 15 gives 24.
int rangeFor(const PartState& part, int interval) {
    if (part.bendRange >= 1 && part.bendRange <= MaxBendRange && part.bendRange >= interval) {
        return part.bendRange;
    }
    if (interval <= OctaveRange) {
        return OctaveRange;
    }
    if (interval <= MaxBendRange) {
        return MaxBendRange;
    }
    // The range stays at 24 here, so a wider glide stops short of its note when targetBend is
    // clamped.
    if (settings().compatMode != 0) {
        return MaxBendRange;
    }
    reportWarning(WarningCode::BendRangeTooWide);
    return interval;
}

void emitAt(const EventSink& sink, std::int32_t time, std::uint8_t status, int first, int second) {
    std::uint8_t bytes[3] = {status, static_cast<std::uint8_t>(first),
                             static_cast<std::uint8_t>(second)};
    emitEventAt(sink, time, bytes, 3);
}

// RPN 0 around the note's start, written here directly: it belongs to this
// note, not to the part's parameter writes with their shared null pair.
void sendBendRange(const EventSink& sink, std::int32_t noteStart, int range) {
    using namespace midi::controller;
    // The selector pair has to precede the data entry, and the null pair after it keeps a later
    // data entry from changing the bend range.
    emitAt(sink, noteStart - 2, midi::ControlChange, RpnMsb, midi::rpn::BendSensitivity);
    emitAt(sink, noteStart - 1, midi::ControlChange, RpnLsb, midi::rpn::BendSensitivity);
    emitAt(sink, noteStart, midi::ControlChange, DataEntryMsb, range);
    emitAt(sink, noteStart + 1, midi::ControlChange, RpnMsb, midi::rpn::Null);
    emitAt(sink, noteStart + 2, midi::ControlChange, RpnLsb, midi::rpn::Null);
}

// A speed against the direction of the glide never reaches the note; its
// bend stops at the end of the range.
void emitBendAt(const EventSink& sink, std::int32_t time, std::int64_t bend) {
    const auto v =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(bend, MinBend, MaxBend) + BendCentre);
    emitAt(sink, time, midi::PitchBend, v & 0x7F, (v >> 7) & 0x7F);
}

}  // namespace

void pitchGlideCommand(SongContext& song, PartState& part, TempStream& in, int) {
    int ch = nextNonBlank(in);
    while (!in.atEnd && (ch == '<' || ch == '>')) {
        // The shift is stored in the part, so it outlasts the glide, even when a later argument is
        // refused.
        part.octave = static_cast<std::int8_t>(part.octave + (ch == '>' ? 1 : -1));
        ch = nextNonBlank(in);
    }
    if (in.atEnd) {
        return;
    }
    const int letter = upperAscii(ch);
    if (letter < 'A' || letter > 'G') {
        reportError(ErrorCode::UndefinedCharacterShown, ch);
        // The statement's end stays for the interpreter.
        if (ch == ';') {
            in.skip(-1);
        }
        return;
    }
    const std::int16_t pitch = readPitchClass(song, in, letter);
    if (pitch == NoNumber) {
        return;
    }
    const int target = clampDataByte(pitch + (part.octave + 1) * OctaveRange + part.keyShift);
    // The interval is measured from the first sounding note; g carries its direction, with a zero
    // interval counted as upward.
    const int d = target - part.soundingNotes[0].note;
    const int g = d < 0 ? -1 : 1;
    const int range = rangeFor(part, std::abs(d));
    // An interval of 7 in a range of 12 gives 7/12 of BendCentre. The clamp matters when d equals
    // range: centre plus BendCentre no longer fits 14 bits and would wrap to the lowest bend.
    const std::int64_t targetBend =
        std::clamp<std::int64_t>(std::int64_t{d} * BendCentre / range, MinBend, MaxBend);

    const std::int16_t delay = readNumber(in);
    if (delay == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return;
    }
    // 32 bits: at /D480 the 16-bit product would already turn negative.
    std::int64_t t = std::int32_t{song.timebase} * delay / OffsetDivisor;
    accept(in, ',');
    const std::int16_t speed = readNumber(in);
    if (speed == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return;
    }
    // At least 1, so that t grows on every pass and the loop below ends even when step is 0 or
    // leads away from the target.
    const std::int64_t period = std::max<std::int16_t>(1, song.timing.bendPeriod);
    // Multiplying first limits the rounding loss: period 2, speed 10, range 12 and timebase 48
    // give 38400 / 12 / 48 = 66.
    const std::int64_t step =
        period * speed * StepScale / range / std::max<std::int64_t>(1, song.timebase) * g;

    // part.time already stands at the end of the last note, so its start is found by going back
    // over its length.
    const std::int32_t noteStart = part.time - part.lastLength;
    const std::int64_t noteLength = part.lastLength;
    const EventSink sink = partSink(song, part);
    if (range != part.bendRange) {
        sendBendRange(sink, noteStart, range);
        part.bendRange = static_cast<std::uint8_t>(range);
    }
    std::int64_t v = 0;
    Glide state = Glide::Gliding;
    // With target 100, step 60, period 2, no delay and length 10, the bends are 0 at 0, 60 at 2,
    // 100 at 4 and 0 at 10. Multiplying by g lets one comparison serve both directions.
    do {
        if (state == Glide::Finishing) {
            state = Glide::Done;
            v = 0;
            t = noteLength;
        } else if (targetBend * g <= v * g) {
            v = targetBend;
            state = Glide::Finishing;
        }
        // The note's end overrides every state, so the last bend is the centre; a delay as long as
        // the note writes that one alone.
        if (t >= noteLength) {
            t = noteLength;
            v = 0;
            state = Glide::Done;
        }
        emitBendAt(sink, static_cast<std::int32_t>(noteStart + t), v);
        v += step;
        t += period;
    } while (state != Glide::Done);
}
