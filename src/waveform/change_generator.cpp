// The generator of continuous changes and waveforms: one command becomes a
// whole series of timed messages, all written at once ahead of the part.
#include "waveform/change_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/diagnostics.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "waveform/waveform_run.h"

namespace {

// Ticks between two messages at the least. A step count of 0 (a change
// smaller than controlStep) and a controlStep of 0 would divide by zero; both
// count as 1.
std::int32_t stepPeriod(const SongContext& song, ChangeKind kind, std::int32_t length,
                        std::int32_t delta) {
    switch (kind) {
        case ChangeKind::Value: {
            const std::int32_t steps = std::max<std::int32_t>(
                1, std::abs(delta) / std::max<std::int32_t>(1, song.timing.controlStep));
            return std::max<std::int32_t>(1, length / steps);
        }
        case ChangeKind::PitchBend:
            return std::max<std::int32_t>(1, song.timing.bendPeriod);
        case ChangeKind::Tempo:
            return std::max<std::int32_t>(1, song.timing.tempoPeriod);
    }
    return 1;
}

// The value at offset t (0 <= t < length) of a curve with the given exponent.
std::int32_t curveValue(std::int32_t start, std::int32_t delta, std::int32_t t, std::int32_t length,
                        int exponent, bool mirrored) {
    const double span = static_cast<double>(length);
    if (mirrored) {
        const double p = std::pow(static_cast<double>(length - t) / span, exponent + 1);
        return start + delta - static_cast<std::int32_t>(delta * p);
    }
    const double p = std::pow(static_cast<double>(t) / span, exponent + 1);
    return start + static_cast<std::int32_t>(delta * p);
}

// The first tick from `from` on, below length, at which the curve is no
// longer at `previous`; length when it stays there to the end. The curve is
// monotonic, and at neighbouring ticks its value differs by far more than
// the rounding of its terms, so it leaves a value for good: the first such
// tick is found by bisection. (Tick by tick, a tempo that hardly changes over
// a length of two thousand million ticks took minutes.)
std::int64_t nextMove(std::int32_t start, std::int32_t delta, std::int32_t previous,
                      std::int64_t from, std::int32_t length, int exponent, bool mirrored) {
    const auto moved = [&](std::int64_t t) {
        return curveValue(start, delta, static_cast<std::int32_t>(t), length, exponent, mirrored) !=
               previous;
    };
    if (from >= length || moved(from)) {
        return std::min<std::int64_t>(from, length);
    }
    std::int64_t still = from;  // the curve is at previous here
    std::int64_t gone = length;
    while (gone - still > 1) {
        const std::int64_t middle = still + (gone - still) / 2;
        (moved(middle) ? gone : still) = middle;
    }
    return gone;
}

void runCurve(ChangeRun& run, std::int32_t start, std::int32_t end, std::int32_t length,
              std::int32_t curve) {
    if (length <= 0) {
        sendChangeValue(run, end, 0, false);
        return;
    }
    const bool mirrored = curve < 0;
    const int exponent = std::abs(curve);
    const std::int32_t delta = end - start;
    const std::int32_t period = stepPeriod(*run.sink.song, run.message.kind, length, delta);
    std::int32_t d = start;
    std::int64_t t = 0;
    for (;;) {
        d = sendChangeValue(run, d, t, false);
        if (t >= length) {
            return;
        }
        // The next message waits a whole period, then for the curve to move.
        // A curve that has already arrived (a mirrored one flattens out
        // before the end) moves no more: the end of the length stops the
        // search.
        t = nextMove(start, delta, d, t + period, length, exponent, mirrored);
        d = t >= length ? end
                        : curveValue(start, delta, static_cast<std::int32_t>(t), length, exponent,
                                     mirrored);
    }
}

}  // namespace

std::int32_t sendChangeValue(ChangeRun& run, std::int32_t d, std::int64_t t, bool silent) {
    switch (run.message.kind) {
        case ChangeKind::Value:
            d = std::clamp(d, MinBend, MaxBend);
            if (!silent) {
                putDataByte(run.message, run.timesEight ? d * 8 : d);
            }
            break;
        case ChangeKind::PitchBend:
            if (silent) {
                return d;
            }
            if (d < MinBend || d > MaxBend) {
                reportError(ErrorCode::OutOfRange);
            }
            putBend(run.message, d);
            break;
        case ChangeKind::Tempo:
            if (silent) {
                return d;
            }
            // No tempo of 0 or below exists: that step is left out.
            if (d <= 0) {
                reportError(ErrorCode::OutOfRange);
                return d;
            }
            putTempo(run.message, d);
            break;
    }
    if (!silent) {
        emitEventAt(run.sink, static_cast<std::int32_t>(run.origin + t), run.message.bytes.data(),
                    run.message.length);
    }
    return d;
}

void generateChange(const EventSink& sink, int count, const std::int16_t* messageTemplate,
                    ChangeKind kind, std::int32_t start, std::int32_t end, std::int32_t length,
                    std::int32_t curveOrWave) {
    ChangeRun run{sink, makeChangeMessage(messageTemplate, count, kind), sink.part->time};
    if (run.message.length == 0) {
        return;
    }
    if (curveOrWave >= WaveformSelector) {
        runWaveform(run, curveOrWave - WaveformSelector, start, length);
        return;
    }
    runCurve(run, start, end, length, curveOrWave);
}
