// The tie ^: the notes sounding at the part's time (all of them, or those a
// list names) sound on for another length without being struck again.
#include "part/tie_command.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/diagnostics.h"
#include "part/event_sink.h"
#include "part/gate_reader.h"
#include "part/length_reader.h"
#include "part/note_player.h"
#include "part/note_reader.h"
#include "part/song_context.h"
#include "part/stored_event.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr int StatementEnd = ';';

using Selection = std::array<bool, MaxSoundingNotes>;

int soundingEntries(const PartState& part) {
    return std::min<int>(part.soundingCount, MaxSoundingNotes);
}

void selectNote(const PartState& part, std::uint8_t note, Selection& selected) {
    for (int i = 0; i < soundingEntries(part); ++i) {
        if (part.soundingNotes[static_cast<std::size_t>(i)].note == note) {
            selected[static_cast<std::size_t>(i)] = true;
            return;
        }
    }
    reportError(ErrorCode::NoNoteBeforeTie);
}

// The list after "^(": note letters with accidentals pick sounding notes,
// '<' and '>' move the part's octave for good, ')' ends it.
void readTieList(SongContext& song, PartState& part, TempStream& in, Selection& selected) {
    for (;;) {
        const int ch = upperAscii(nextNonBlank(in));
        if (in.atEnd || ch == ')') {
            return;
        }
        if (ch == '<' || ch == '>') {
            part.octave = static_cast<std::int8_t>(part.octave + (ch == '>' ? 1 : -1));
            continue;
        }
        if (ch >= 'A' && ch <= 'G') {
            const std::int16_t pitch = readPitchClass(song, in, ch);
            if (pitch == NoNumber) {
                return;  // the work stream ended
            }
            selectNote(part, noteNumber(part, pitch), selected);
            continue;
        }
        reportError(ErrorCode::UndefinedCommandInTie);
        // A list left open must not swallow the statement's end, or the next
        // statement would be read as commands of this part.
        if (ch == StatementEnd) {
            in.skip(-1);
        }
        return;
    }
}

// The sounding note gets a new note-off where playNote would have put it for
// a note of the tie's length; the old one is cancelled. An entry whose
// note-off could not be stored refers to no stream: nothing is cancelled for
// it, and it still gets its new note-off.
void moveNoteOff(SongContext& song, PartState& part, SoundingNote& entry, std::int32_t length,
                 std::int32_t sounding, bool beyondLength) {
    cancelStoredEvent(song, StoredEventRef{entry.track, entry.eventPos});
    const EventSink sink = partSink(song, part);
    int stream = -1;
    if (beyondLength) {
        stream = emitNoteOffAt(sink, part.time - length + sounding, entry.note);
    } else {
        stream = emitNoteOff(sink, entry.note);
    }
    const StoredEventRef ref = storedEventAt(sink, stream);
    entry.track = ref.track;
    entry.eventPos = ref.eventPos;
}

}  // namespace

void tieCommand(SongContext& song, PartState& part, TempStream& in, int) {
    Selection selected{};
    if (in.readNext() == '(') {
        readTieList(song, part, in, selected);
    } else {
        if (!in.atEnd) {
            in.skip(-1);
        }
        std::fill_n(selected.begin(), soundingEntries(part), true);
    }
    const std::int32_t length = readEventLength(song, part, in);
    // Read also when nothing is tied, so that the options are not taken for
    // commands of the part.
    const NoteOptions options = readNoteOptions(song, part, in);
    if (length == LengthOutOfRange || !noteFits(part, options.gate, length)) {
        return;  // reported; the tie does not take place
    }
    part.lastLength = length;
    // @T can take the part's time back while this goes on growing.
    part.sinceNoteOn = laterTime(part.sinceNoteOn, length);
    if (std::none_of(selected.begin(), selected.end(), [](bool s) { return s; })) {
        part.advance(length);
        return;
    }
    const std::int32_t sounding = gateTicks(options.gate, length);
    const std::int32_t rest = length - sounding;
    // The waveforms continue from the tie's start, where the tied part of
    // the note begins.
    if (part.registeredWaveformActive) {
        part.continueFromNoteStart = true;
        song.waveforms->runRegistered(song, part, length);
    }
    part.advance(rest < 0 ? length : sounding);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i]) {
            continue;
        }
        SoundingNote& entry = part.soundingNotes[kept++];
        entry = part.soundingNotes[i];
        moveNoteOff(song, part, entry, length, sounding, rest < 0);
    }
    if (rest >= 0) {
        part.advance(rest);
    }
    part.soundingCount = static_cast<std::uint8_t>(kept);
    part.fractionCarry += part.lengthFraction;
}
