// How a note becomes events: the note-on (or the bend of a slur), the stored
// note-off and the record of the sounding note.
#include "part/note_player.h"

#include <algorithm>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "part/event_sink.h"
#include "part/gate_reader.h"
#include "part/parameter_sender.h"
#include "part/song_context.h"
#include "part/stored_event.h"

namespace {

constexpr std::int32_t BendCentre = 8192;
constexpr int MaxBendRange = 24;
constexpr std::uint8_t CompatStrikeVelocity = 120;

// In compatibility mode the SSG parts (the fourth to sixth) keep their
// velocity; the others map the upper half of the range onto the whole.
bool isSsgPart(const PartState& part) {
    return part.partIndex >= 3 && part.partIndex <= 5;
}

void emitBend(const EventSink& sink, std::int32_t bend) {
    const std::int32_t v = bend + BendCentre;
    std::uint8_t bytes[3] = {midi::PitchBend, static_cast<std::uint8_t>(v & 0x7F),
                             static_cast<std::uint8_t>((v >> 7) & 0x7F)};
    emitEvent(sink, bytes, 3);
}

int bendRangeFor(const PartState& part, int interval) {
    if (part.bendRange != 0 && part.bendRange <= MaxBendRange && part.bendRange >= interval) {
        return part.bendRange;
    }
    if (interval <= 12) {
        return 12;
    }
    return interval <= MaxBendRange ? MaxBendRange : interval;
}

// The sounding note is bent to the new pitch instead of a new key being
// struck; the note keeps sounding under its own number.
void bendToNote(SongContext& song, PartState& part, std::uint8_t& note) {
    const int diff = note - part.soundingNotes[0].note;
    note = part.soundingNotes[0].note;
    const int interval = std::abs(diff);
    const int range = bendRangeFor(part, interval);
    if (interval > MaxBendRange && settings().compatMode == 0) {
        reportWarning(WarningCode::BendRangeTooWide);
    }
    const std::int32_t bend = std::clamp(diff * BendCentre / range, -BendCentre, BendCentre - 1);
    if (part.bendRange != range) {
        sendRpn(song, part, midi::rpn::BendSensitivity, midi::rpn::BendSensitivity,
                static_cast<std::uint8_t>(range), -1);
        part.bendRange = static_cast<std::uint8_t>(range);
    }
    emitBend(partSink(song, part), bend);
    part.bendSlur = BendSlur::Active;
}

void recordNoteOff(const EventSink& sink, int stream) {
    PartState& part = *sink.part;
    const StoredEventRef ref = storedEventAt(sink, stream);
    part.soundingNotes[0].track = ref.track;
    part.soundingNotes[0].eventPos = ref.eventPos;
}

}  // namespace

void startNote(SongContext& song, PartState& part, std::uint8_t velocity, std::uint8_t& note) {
    if (part.bendSlur == BendSlur::Pending && part.soundingCount != 0) {
        bendToNote(song, part, note);
        return;
    }
    // The bend stays in the channel after the bent note has ended (a rest
    // between them clears the sounding notes), so it is taken back before
    // any later note is struck.
    if (part.bendSlur == BendSlur::Active) {
        emitBend(partSink(song, part), 0);
        part.bendSlur = BendSlur::None;
    }
    int v = velocity;
    if (settings().compatMode != 0 && !isSsgPart(part)) {
        v = std::max(v - 64, 0) * 2;
    }
    std::uint8_t bytes[3] = {midi::NoteOn, note, static_cast<std::uint8_t>(v)};
    emitEvent(partSink(song, part), bytes, 3);
}

void endPortamentoNote(SongContext& song, PartState& part) {
    if (!part.portamentoNoteOffPending) {
        return;
    }
    emitNoteOff(partSink(song, part), part.soundingNotes[0].note);
    part.portamentoNoteOffPending = false;
}

bool noteFits(const PartState& part, std::int16_t gate, std::int32_t length) {
    length = std::max(length, 0);
    if (part.canAdvance(std::max(length, gateTicks(gate, length)))) {
        return true;
    }
    reportError(ErrorCode::OutOfRange);
    return false;
}

void playNote(SongContext& song, PartState& part, std::uint8_t velocity, std::uint8_t note,
              std::int16_t gate, std::int32_t length) {
    // Callers report negative lengths; time must not run backwards all the
    // same.
    length = std::max(length, 0);
    if (!noteFits(part, gate, length)) {
        return;
    }
    if (settings().compatMode >= 2 && part.drumNote == 0) {
        velocity = CompatStrikeVelocity;
    }
    // The waveforms start afresh with each struck note, from its start.
    if (part.registeredWaveformActive) {
        part.continueFromNoteStart = false;
        song.waveforms->runRegistered(song, part, length);
    }
    part.lastLength = length;
    part.sinceNoteOn = length;
    const std::int32_t sounding = gateTicks(gate, length);
    const std::int32_t rest = length - sounding;

    startNote(song, part, velocity, note);
    endPortamentoNote(song, part);

    if (rest < 0) {
        // The note-off lies beyond the note's end, after events the part may
        // write in the meantime: it goes to an internal track.
        part.advance(length);
        const EventSink sink = partSink(song, part);
        recordNoteOff(sink, emitNoteOffAt(sink, part.time - length + sounding, note));
    } else {
        part.advance(sounding);
        const EventSink sink = partSink(song, part);
        recordNoteOff(sink, emitNoteOff(sink, note));
        part.advance(rest);
    }
    part.soundingNotes[0].note = note;
    part.soundingCount = 1;
}

void restoreSlurredNoteOffs(SongContext& song, PartState& part) {
    if (part.bendSlur != BendSlur::Pending) {
        return;
    }
    const std::uint8_t noteOff = midi::noteOffStatus(part.channel);
    for (int i = 0; i < part.soundingCount; ++i) {
        const SoundingNote& sounding = part.soundingNotes[static_cast<std::size_t>(i)];
        restoreStoredEvent(song, StoredEventRef{sounding.track, sounding.eventPos}, noteOff);
    }
}

void releaseHeldNotes(SongContext& song) {
    for (PartState& part : song.parts) {
        restoreSlurredNoteOffs(song, part);
        part.bendSlur = BendSlur::None;
        endPortamentoNote(song, part);
    }
}

bool endSectionSlurs(SongContext& song, PartState& part) {
    restoreSlurredNoteOffs(song, part);
    if (part.portamentoNoteOffPending) {
        // Recorded, so that a tie after the split moves this note-off.
        SoundingNote& held = part.soundingNotes[0];
        const EventSink sink = partSink(song, part);
        const StoredEventRef ref = storedEventAt(sink, emitNoteOff(sink, held.note));
        held.track = ref.track;
        held.eventPos = ref.eventPos;
        part.portamentoNoteOffPending = false;
    }
    const bool bent = part.bendSlur == BendSlur::Active;
    part.bendSlur = BendSlur::None;
    return bent;
}
