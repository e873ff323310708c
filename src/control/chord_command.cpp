// The chord \( notes ) length: all notes struck together, each on a track of
// its own.
#include "control/chord_command.h"

#include <array>
#include <cstdint>

#include "core/diagnostics.h"
#include "output/source_map.h"
#include "output/track_store.h"
#include "part/length_reader.h"
#include "part/note_player.h"
#include "part/note_reader.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr int LowestOctave = -1;
constexpr int HighestOctave = 9;

struct ChordNotes {
    std::array<NoteChoice, MaxChordNotes> notes{};
    // Where each note's letter stands, for a run that keeps a source map.
    std::array<SourceSpot, MaxChordNotes> places{};
    int count = 0;
    bool overflowReported = false;
};

void setOctave(PartState& part, int octave) {
    if (octave < LowestOctave || octave > HighestOctave) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    part.octave = static_cast<std::int8_t>(octave);
}

void readChordNote(SongContext& song, PartState& part, TempStream& in, int letter,
                   ChordNotes& chord) {
    const SourceSpot place = song.store->sourceMap != nullptr ? lastByteSpot(in) : SourceSpot{};
    NoteChoice choice;
    if (!readNote(song, part, in, letter, choice)) {
        return;
    }
    if (chord.count == MaxChordNotes) {
        // The notes beyond the record are dropped; one report per chord.
        if (!chord.overflowReported) {
            reportError(ErrorCode::TooMany);
            chord.overflowReported = true;
        }
        return;
    }
    chord.places[static_cast<std::size_t>(chord.count)] = place;
    chord.notes[static_cast<std::size_t>(chord.count++)] = choice;
}

// Items up to ')' or the end of the statement: notes without lengths, octave
// changes; anything else is passed over.
void readChordNotes(SongContext& song, PartState& part, TempStream& in, ChordNotes& chord) {
    for (;;) {
        const int ch = nextNonBlank(in);
        if (in.atEnd || ch == ')') {
            return;
        }
        if (ch == ';') {
            in.skip(-1);
            return;
        }
        const int upper = upperAscii(ch);
        if (upper >= 'A' && upper <= 'G') {
            readChordNote(song, part, in, ch, chord);
        } else if (ch == '<' || ch == '>') {
            setOctave(part, part.octave + (ch == '>' ? 1 : -1));
        } else if (upper == 'O') {
            const std::int16_t n = readNumber(in);
            if (n == NoNumber) {
                reportError(ErrorCode::MissingNumber);
            } else {
                setOctave(part, n);
            }
        }
    }
}

}  // namespace

void chordCommand(SongContext& song, PartState& part, TempStream& in, int) {
    ChordNotes chord;
    readChordNotes(song, part, in, chord);
    const std::int32_t length = readEventLength(song, part, in);
    if (chord.count == 0) {
        reportError(ErrorCode::MissingNote);
        return;
    }
    if (length == LengthOutOfRange) {
        return;
    }
    // Played note by note, the chord would otherwise stop half-way.
    for (int i = 0; i < chord.count; ++i) {
        if (!noteFits(part, chord.notes[static_cast<std::size_t>(i)].options.gate, length)) {
            return;
        }
    }
    // As in a track split every event goes to an internal track, so that the
    // notes can overlap; registered waveforms run once for the whole chord.
    const std::uint8_t savedDepth = song.split.depth;
    const bool savedWaveforms = part.registeredWaveformActive;
    song.split.depth = 1;
    std::array<SoundingNote, MaxChordNotes> sounding{};
    for (int i = 0; i < chord.count; ++i) {
        const NoteChoice& choice = chord.notes[static_cast<std::size_t>(i)];
        if (song.store->sourceMap != nullptr) {
            song.store->sourceMap->command = chord.places[static_cast<std::size_t>(i)];
        }
        playNote(song, part, choice.options.velocity, choice.note, choice.options.gate, length);
        sounding[static_cast<std::size_t>(i)] = part.soundingNotes[0];
        part.registeredWaveformActive = false;
        if (i + 1 < chord.count) {
            part.advance(-length);
        }
    }
    song.split.depth = savedDepth;
    part.registeredWaveformActive = savedWaveforms;
    for (int i = 0; i < chord.count; ++i) {
        part.soundingNotes[static_cast<std::size_t>(i)] = sounding[static_cast<std::size_t>(i)];
    }
    part.soundingCount = static_cast<std::uint8_t>(chord.count);
    part.fractionCarry += part.lengthFraction;
}
