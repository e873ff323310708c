// The waveform mode of the change generator: a definition's code played as
// value changes and holds, with its jumps and loops.
#include "waveform/waveform_run.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "part/song_context.h"
#include "waveform/waveform_code.h"

namespace {

constexpr int CompatWaveformLevel = 3;
constexpr double CompatUnitScale = 0.00025;  // timebase x tempo / 4000 ticks a unit
constexpr int CompatStartDivisor = 8;
constexpr std::int64_t PercentBase = 100;
// A code that loops without its time moving on (zero durations, a unit of 0)
// would never end; nor would a run without a length that loops.
constexpr int MaxStepsWithoutTime = 65536;
constexpr std::int64_t MaxLengthlessQuarters = 65536;
constexpr std::int64_t MaxLengthlessMessages = 100000;
// A tie's run passes silently over what its note has already played, a step
// of the code at a time. A note that sounded before its waveform was
// registered can be thousands of millions of ticks long; the silent pass
// over it has a bound of its own, far beyond what a song holds (at /D480,
// 8,000 bars of a code that changes every tick).
constexpr std::int64_t MaxSilentSteps = std::int64_t{1} << 24;

struct WaveformState {
    const WaveformDefinition& definition;
    bool lengthless = false;
    bool compat = false;
    double factor = 0.0;
    int position = 0;      // the header
    int loopCounter = -1;  // unloaded
    std::int64_t value = 0;
    std::int64_t percent = PercentBase;
    bool percentActive = false;
    int stepsWithoutTime = 0;
};

std::int64_t& activeAccumulator(WaveformState& s) {
    return s.percentActive ? s.percent : s.value;
}

// One more code step; false (after error 32) when the run has taken too many
// without its time moving on.
bool step(WaveformState& s) {
    if (++s.stepsWithoutTime <= MaxStepsWithoutTime) {
        return true;
    }
    reportError(ErrorCode::TooMany);
    return false;
}

// Adds the duration at the position to d; false when the code ends there.
bool readDuration(WaveformState& s, std::int64_t& d) {
    for (;;) {
        const int byte = programByte(s.definition, s.position);
        if (byte < 0 || byte == waveform_code::End) {
            return false;
        }
        ++s.position;
        d += s.compat ? static_cast<std::int64_t>(byte * s.factor)
                      : static_cast<std::int64_t>(byte) * s.definition.unit;
        if (byte < waveform_code::DurationPrefix) {
            return true;
        }
    }
}

// Moves the position to element k; false when the code has no such element.
bool jumpTo(WaveformState& s, int k) {
    s.position = elementStart(s.definition, k);
    return s.position >= 0;
}

// Applies the item at the position and gives its change; false when the run
// ends there. A jump goes on with the item it lands on, so that the end byte
// or a command found there acts as itself.
bool readItem(WaveformState& s, std::int64_t& change) {
    change = 0;
    for (;;) {
        if (!step(s)) {
            return false;
        }
        const int byte = programByte(s.definition, s.position);
        if (byte < 0) {
            return false;
        }
        ++s.position;
        const int first = programByte(s.definition, s.position);
        switch (byte) {
            case waveform_code::End:
                return false;
            case waveform_code::GoTo:
                // Without a length nothing else would stop the jump.
                if (s.lengthless || first < 0 || !jumpTo(s, first)) {
                    return false;
                }
                continue;
            case waveform_code::Loop: {
                const int count = programByte(s.definition, s.position + 1);
                if (first < 0 || count < 0) {
                    return false;
                }
                // One counter serves the whole run, loops inside loops too.
                if (s.loopCounter < 0) {
                    s.loopCounter = count;
                }
                --s.loopCounter;
                if (s.loopCounter >= 0) {
                    if (!jumpTo(s, first)) {
                        return false;
                    }
                    continue;
                }
                s.position += 2;
                return true;
            }
            case waveform_code::Set: {
                if (first < 0) {
                    return false;
                }
                ++s.position;
                // The value may be negative; only counts and element
                // numbers are unsigned.
                const int value = static_cast<std::int8_t>(first);
                std::int64_t& active = activeAccumulator(s);
                change += value - active;
                active = value;
                return true;
            }
            case waveform_code::Select:
                if (first < 0) {
                    return false;
                }
                ++s.position;
                s.percentActive = first != 0;
                return true;
            default: {
                const int delta = static_cast<std::int8_t>(byte);
                activeAccumulator(s) += delta;
                change += delta;
                if (!continuesChange(byte)) {
                    return true;
                }
            }
        }
    }
}

std::int32_t toValue(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool usable(const SongContext& song, std::int32_t w) {
    if (w < 0 || w >= WaveformCount) {
        return false;
    }
    const WaveformDefinition& definition = song.waveforms->definitions[static_cast<std::size_t>(w)];
    return definition.header == 0 && definition.unit >= 0;
}

}  // namespace

void runWaveform(ChangeRun& run, std::int32_t w, std::int32_t start, std::int32_t length) {
    const SongContext& song = *run.sink.song;
    if (!usable(song, w)) {
        reportError(ErrorCode::WaveformUndefined);
        return;
    }
    const PartState& part = *run.sink.part;
    WaveformState s{song.waveforms->definitions[static_cast<std::size_t>(w)]};
    if (settings().compatMode == CompatWaveformLevel) {
        s.compat = true;
        s.factor = song.timebase * song.tempo * CompatUnitScale;
        start = part.velocity / CompatStartDivisor;
        run.timesEight = true;
    }
    std::int64_t skip = 0;
    if (part.continueFromNoteStart) {
        skip = std::max<std::int64_t>(0, part.sinceNoteOn - part.lastLength);
        length = std::max<std::int32_t>(0, part.sinceNoteOn - s.definition.unit);
    }
    s.lengthless = length < 0;
    s.value = start;
    const std::int64_t tickLimit = MaxLengthlessQuarters * std::max<std::int64_t>(1, song.timebase);
    std::int64_t limit = length;
    std::int64_t messages = 0;
    std::int64_t silentSteps = 0;
    std::int64_t t = 0;
    std::int32_t d = start;
    for (;;) {
        s.value = sendChangeValue(run, d, t, skip != 0);
        if (!s.lengthless && t >= limit) {
            return;
        }
        if (s.lengthless && ++messages >= MaxLengthlessMessages) {
            reportError(ErrorCode::TooMany);
            return;
        }
        // Holds of no length and steps that change nothing send nothing:
        // their durations add up until a change is held.
        std::int64_t hold = 0;
        for (;;) {
            std::int64_t change = 0;
            if (skip != 0 && ++silentSteps > MaxSilentSteps) {
                reportError(ErrorCode::TooMany);
                return;
            }
            if (!readDuration(s, hold) || !readItem(s, change)) {
                return;
            }
            if (!s.lengthless && t + hold > limit) {
                return;
            }
            if (change != 0 && programByte(s.definition, s.position) != 0) {
                break;
            }
        }
        t += hold;
        if (hold > 0) {
            s.stepsWithoutTime = 0;
        }
        if (skip != 0 && t >= skip) {
            limit -= skip;
            t -= skip;
            skip = 0;
        }
        if (s.lengthless && t > tickLimit) {
            reportError(ErrorCode::TooMany);
            return;
        }
        d = toValue(s.percentActive ? s.percent * start / PercentBase : s.value);
    }
}
