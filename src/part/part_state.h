// The state of one of the 32 parts during pass 2.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "output/track_writer.h"
#include "part/part_records.h"

constexpr int PartCount = 32;
// Times, lengths and deltas are signed 32-bit tick counts; a source can ask
// for more (a length doubled in every pass of a repeat), which is refused
// before it wraps around.
constexpr std::int32_t LatestTime = std::numeric_limits<std::int32_t>::max();

// The time ticks after time, held at LatestTime for what lies beyond it.
inline std::int32_t laterTime(std::int32_t time, std::int64_t ticks) {
    const std::int64_t later = time + ticks;
    return later > LatestTime ? LatestTime : static_cast<std::int32_t>(later);
}
constexpr int MaxSoundingNotes = 16;

enum class BendSlur : std::uint8_t { None, Pending, Active };

// A part writes its events in time order into its own stream (96 + index) and
// is therefore that stream's writer; `time` is the part's current time. A
// copy (the working part of a track split) takes every member, the writer's
// included.
class PartState : public TrackWriter {
  public:
    std::int16_t partIndex = 0;  // 0 to 31
    std::array<SoundingNote, MaxSoundingNotes> soundingNotes{};
    std::array<StoredEventRef, 2> parameterNullEvents{};
    VelocityEnvelope velocityEnvelope{};  // valid only while velocityEnvelopeActive
    std::int32_t lastParameterTime = 0;
    std::uint8_t velocity = 100;
    std::int8_t octave = 4;
    std::int8_t keyShift = 0;
    std::uint8_t drumNote = 0;
    std::uint8_t portamentoTime = 48;
    std::uint8_t bendRange = 0;  // 0: never sent
    std::uint8_t soundingCount = 0;
    std::int32_t pendingDelta = 0;  // ticks since the last event of the own stream
    std::int32_t lastLength = 0;
    std::int32_t defaultLength = 48;  // set to the time base by the song context
    std::int32_t sinceNoteOn = 0;
    std::int32_t lineStartTime = 0;
    std::int16_t syncOffset = 0;
    std::int16_t gate = 112;
    std::int16_t gateScale = 8;
    bool portamentoNoteOffPending = false;
    BendSlur bendSlur = BendSlur::None;
    bool portamentoTimeSent = false;
    bool registeredWaveformActive = false;
    bool continueFromNoteStart = false;
    bool velocityEnvelopeActive = false;
    std::int32_t lengthFraction = 0;  // in 1/100000 tick
    std::int32_t defaultFraction = 0;
    std::int32_t fractionCarry = 0;

    // True when the part can move on by ticks (0 or more) and stay within
    // LatestTime.
    bool canAdvance(std::int64_t ticks) const {
        return time + ticks <= LatestTime && pendingDelta + ticks <= LatestTime;
    }

    // Moves the part on by ticks without writing to its stream. A move beyond
    // LatestTime leaves the part where it is and gives false; the caller
    // reports it.
    bool advance(std::int32_t ticks) {
        if (!canAdvance(ticks)) {
            return false;
        }
        time += ticks;
        pendingDelta += ticks;
        return true;
    }
};
