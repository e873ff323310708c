// The state of pass 2: the 32 parts, the 96 internal tracks and the song-wide
// settings the commands share.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/run_state.h"
#include "output/track_writer.h"
#include "part/part_state.h"
#include "part/track_split.h"
#include "part/waveform_registry.h"
#include "source/file_stream.h"

class TrackStore;

constexpr int KeySignatureSize = 12;
constexpr std::size_t SsgVoiceCount = 22;
constexpr int RhythmLevelCount = 6;

// The rhythm part of the Tev mode: the keys already struck at the latest
// strike time (so that one key sounds once per tick) and each key's level.
struct RhythmStrikes {
    std::int32_t time = 0;
    std::uint8_t marks = 0;
    std::array<std::uint8_t, RhythmLevelCount> levels{};
};

// Step sizes of pass 2, worked out from the run's options when the song
// starts.
struct SongTiming {
    // Ticks by which a parameter's selection goes ahead of its data.
    std::int16_t parameterLeadTicks = 1;
    // The most by which the advances of neighbouring parts in one statement
    // may differ before the step check warns.
    std::int16_t stepTolerance = 6;
    // Ticks between the messages of a pitch-bend and of a tempo change.
    std::int16_t bendPeriod = 6;
    std::int16_t tempoPeriod = 48;
    // Value step between the messages of a controller change.
    std::int16_t controlStep = 2;
};

// A repeat is open after its first bar and counting once a closing bar has
// given its count.
enum class RepeatState : std::int16_t { None, Open, Counting };

// The repeat bars of the part being read; repeats do not nest, so one record
// serves the song.
struct Repeat {
    RepeatState state = RepeatState::None;
    std::int16_t count = 0;
    // Just behind the opening bar: where each further pass starts.
    TempStream::Place start;
};

class SongContext {
  public:
    // Creates the track store (published as runState.trackStore), sets up
    // the 128 writers and stores the reset and SSG initialisation messages.
    // When the store cannot be made (errors 5 or 6) isReady() is false and
    // nothing was written.
    SongContext();
    // Ends every part stream with a time-only event carrying its pending
    // delta, then writes every stream's last page. The store stays alive for
    // the MIDI writer.
    virtual ~SongContext();
    SongContext(const SongContext&) = delete;
    SongContext& operator=(const SongContext&) = delete;

    bool isReady() const { return ready; }

    // Moves every part on by ticks of silence.
    void advanceAllParts(std::int32_t ticks);

    std::array<PartState, PartCount> parts;
    std::array<InternalTrack, InternalTrackCount> internalTracks;
    // The part whose commands the interpreter is reading (a split's working
    // part while one is open). Nothing of emission reads it: the events of a
    // part go through the sink made for it (part/event_sink.h).
    PartState* currentPart = nullptr;
    SplitStack split;
    TrackStore* store = nullptr;
    TempStream* reader = nullptr;
    std::int32_t zeroLength = 0;
    std::int32_t zeroFraction = 0;
    std::int16_t timebase = 48;
    std::array<std::int8_t, KeySignatureSize> keySignature{};
    // Voices 0 to 21 of the SSG parts in Tev compatibility mode, read like
    // the program map: set from the defaults when the song starts, entries
    // 10 to 19 redefined by S statements.
    std::array<std::int8_t, SsgVoiceCount> ssgVoiceTable{};
    std::int16_t inTuplet = 0;
    std::int16_t tempo = 120;
    Repeat repeat;
    RhythmStrikes rhythm;
    SongTiming timing;
    // The system exclusive checksum of *F0 and *F7: one value for the whole
    // run, so that a message continued with *F7 carries the sum of the one
    // before it.
    std::int16_t checksumAccumulator = 0;
    bool ignoreKeySignature = false;
    bool noFractionCarry = false;
    // The waveform family's set-up puts in the registry that can run them.
    std::unique_ptr<WaveformRegistry> waveforms = std::make_unique<WaveformRegistry>();
    // Set for a part once an internal track holds a sounding event of it: its
    // stream is closed at its own time even when the part never wrote to it.
    std::array<bool, PartCount> placedEvents{};

  private:
    void sendResetMessages();
    void sendSsgInitialisation();

    bool ready = false;
};
