// The song's waveforms as the part layer sees them: the definitions the W
// statement makes, the instances that parts register, and the running of a
// part's registered waveforms at a note, which the waveform layer
// (src/waveform/) provides by deriving from it.
#pragma once

#include <array>
#include <cstdint>

#include "part/waveform_records.h"

class PartState;
class SongContext;

class WaveformRegistry {
  public:
    WaveformRegistry() = default;
    WaveformRegistry(const WaveformRegistry&) = delete;
    WaveformRegistry& operator=(const WaveformRegistry&) = delete;
    virtual ~WaveformRegistry() = default;

    // Runs the waveforms registered by `part` for a note of `length` ticks
    // from the part's current time. The tie calls it at its own start,
    // before the part moves on, with continueFromNoteStart set and with
    // lastLength and sinceNoteOn already counting the tied length: each
    // waveform then passes over the part of the tied note already played
    // (sinceNoteOn - lastLength) and goes on to the end of the whole tied
    // note. A note struck by playNote clears continueFromNoteStart for it.
    // Without the waveform layer nothing runs.
    virtual void runRegistered(SongContext& song, PartState& part, std::int32_t length);

    std::array<WaveformInstance, WaveformCount> instances{};
    std::array<WaveformDefinition, WaveformCount> definitions{};
};
