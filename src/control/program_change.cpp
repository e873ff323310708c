// The program change command @ n, with the voice selection of the
// compatibility mode.
#include "control/program_change.h"

#include <cstdint>
#include <optional>

#include "control/compat_parts.h"
#include "control/voice_tables.h"
#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr int RhythmVoiceLimit = 192;
constexpr int RhythmLevelSteps = 32;
constexpr int SsgVolumeController = midi::controller::Expression;
constexpr int SsgVelocityScale = 8;
constexpr int SsgWaveformLevel = 3;

// A negative voice entry -k is drum key k on the drum channel; a positive one
// gives the part its own channel back.
bool selectDrumOrOwnChannel(PartState& part, int entry) {
    if (entry < 0) {
        part.channel = DrumChannel;
        part.drumNote = static_cast<std::uint8_t>(-entry);
        return true;
    }
    part.channel = ownChannel(part.partIndex);
    part.drumNote = 0;
    return false;
}

// At level 3 an SSG voice plays its waveform definition at every note through
// the volume controller, starting from the part's velocity.
void registerSsgWaveform(SongContext& song, PartState& part, int voice) {
    for (WaveformInstance& slot : song.waveforms->instances) {
        if (slot.owner >= 0) {
            continue;
        }
        part.registeredWaveformActive = true;
        slot.owner = static_cast<std::int8_t>(part.partIndex);
        slot.definition = static_cast<std::uint8_t>(voice);
        slot.messageTemplate.fill(0);
        slot.messageTemplate[0] = midi::ControlChange;
        slot.messageTemplate[1] = SsgVolumeController;
        slot.messageTemplate[2] = -1;  // the value
        slot.count = 3;
        slot.start = static_cast<std::uint16_t>(part.velocity / SsgVelocityScale);
        return;
    }
    reportError(ErrorCode::NoMoreWaveforms);
}

// The program to send for an SSG voice, if any.
std::optional<int> selectSsgVoice(SongContext& song, PartState& part, int voice) {
    if (voice >= static_cast<int>(SsgVoiceCount)) {
        reportError(ErrorCode::OutOfRange);
        return std::nullopt;
    }
    for (WaveformInstance& slot : song.waveforms->instances) {
        if (slot.owner == part.partIndex) {
            slot.owner = WaveformSlotFree;
        }
    }
    part.registeredWaveformActive = false;
    const int entry = song.ssgVoiceTable[static_cast<std::size_t>(voice)];
    if (selectDrumOrOwnChannel(part, entry)) {
        return std::nullopt;
    }
    if (settings().compatMode == 1) {
        return entry;
    }
    if (settings().compatMode >= SsgWaveformLevel) {
        registerSsgWaveform(song, part, voice);
    }
    return std::nullopt;
}

// On the rhythm part the voice number sets the level of one rhythm key.
void selectRhythmLevel(SongContext& song, int voice) {
    if (voice >= RhythmVoiceLimit) {
        return;
    }
    song.rhythm.levels[static_cast<std::size_t>(voice / RhythmLevelSteps)] =
        static_cast<std::uint8_t>(voice % RhythmLevelSteps);
}

std::optional<int> selectMappedVoice(PartState& part, int voice) {
    if (voice >= static_cast<int>(VoiceTableSize)) {
        reportError(ErrorCode::OutOfRange);
        return std::nullopt;
    }
    part.keyShift = KeyShiftTable[static_cast<std::size_t>(voice)];
    const int entry = ProgramMapTable[static_cast<std::size_t>(voice)];
    if (selectDrumOrOwnChannel(part, entry)) {
        return std::nullopt;
    }
    return entry;
}

std::optional<int> selectCompatVoice(SongContext& song, PartState& part, int voice) {
    if (isSsgPart(part.partIndex)) {
        return selectSsgVoice(song, part, voice);
    }
    if (isRhythmPart(part.partIndex)) {
        selectRhythmLevel(song, voice);
        return std::nullopt;
    }
    return selectMappedVoice(part, voice);
}

}  // namespace

void programChangeCommand(SongContext& song, PartState& part, TempStream& in, int) {
    in.skip(-1);
    const std::int16_t n = readNumber(in);
    if (n == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return;
    }
    if (n < 0) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    const std::optional<int> program =
        settings().compatMode == 0 ? std::optional<int>(n) : selectCompatVoice(song, part, n);
    if (!program) {
        return;
    }
    if (*program < FirstProgram || *program > LastProgram) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    emitProgramChange(partSink(song, part), *program);
}

void emitProgramChange(const EventSink& sink, int program) {
    // One tick early, so that a note struck at the current time already
    // sounds with the new program.
    std::uint8_t bytes[2] = {midi::ProgramChange, static_cast<std::uint8_t>(program - 1)};
    emitEventAt(sink, sink.part->time - 1, bytes, 2);
}
