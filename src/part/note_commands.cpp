// The melody commands of a part: notes, rests, the default length, octaves,
// the gate, the key signature and the zero length.
#include "part/note_commands.h"

#include <array>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "part/gate_reader.h"
#include "part/length_reader.h"
#include "part/note_player.h"
#include "part/note_reader.h"
#include "part/song_context.h"
#include "part/stored_event.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

// Handlers read a command's arguments from the stream and change the part or the song; Commands
// binds them to their characters. The length readers give whole ticks as their result and leave
// the fraction in part.lengthFraction, so each caller uses it before another length is read. Notes
// and rests add it to part.fractionCarry, while the default length and the zero length store it
// beside their ticks. A length out of range leaves all of these as they were.
constexpr int LowestOctave = -1;
constexpr int HighestOctave = 9;

void note(SongContext& song, PartState& part, TempStream& in, int letter) {
    NoteChoice choice;
    if (!readNote(song, part, in, letter, choice)) {
        return;
    }
    if (settings().compatMode != 0 && part.drumNote != 0) {
        choice.note = part.drumNote;
    }
    const std::int32_t length = readEventLength(song, part, in);
    if (length == LengthOutOfRange) {
        return;
    }
    playNote(song, part, choice.options.velocity, choice.note, choice.options.gate, length);
    part.fractionCarry += part.lengthFraction;
}

void rest(SongContext& song, PartState& part, TempStream& in, int) {
    // A rest comes before the note that '%' waits for, so the sounding notes
    // keep their own note-offs. (A note struck while the slur waits has its
    // note-off still in place; putting it back changes nothing.)
    restoreSlurredNoteOffs(song, part);
    const std::int32_t length = readEventLength(song, part, in);
    if (length == LengthOutOfRange) {
        return;
    }
    if (!part.advance(length)) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    part.lastLength = length;
    // @T can take the part's time back while this goes on growing.
    part.sinceNoteOn = laterTime(part.sinceNoteOn, length);
    part.soundingCount = 0;
    part.fractionCarry += part.lengthFraction;
}

// The default length keeps its own remainder; the carry belongs to the notes
// that use it.
void defaultLength(SongContext& song, PartState& part, TempStream& in, int) {
    song.noFractionCarry = true;
    const std::int32_t length = readLength(song, part, in);
    // Cleared before the result is tested, so the early return cannot leave it set for later
    // notes.
    song.noFractionCarry = false;
    if (length == LengthOutOfRange) {
        return;  // the default stays as it was
    }
    part.defaultLength = length;
    part.defaultFraction = part.lengthFraction;
}

// Takes an int so that the range is tested before narrowing; 257 cast to 8 bits first would pass
// as octave 1.
void setOctave(PartState& part, int octave) {
    if (octave < LowestOctave || octave > HighestOctave) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    part.octave = static_cast<std::int8_t>(octave);
}

void octave(SongContext&, PartState& part, TempStream& in, int) {
    const std::int16_t n = readNumber(in);
    if (n == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return;
    }
    setOctave(part, n);
}

void octaveStep(SongContext&, PartState& part, TempStream& in, int command) {
    std::int16_t n = readNumber(in);
    if (n == NoNumber) {
        n = 1;
    }
    // From octave 4, '>' alone gives 5 and '<' with 2 gives 2; a step past either limit is
    // refused, not clamped.
    setOctave(part, command == '>' ? part.octave + n : part.octave - n);
}

void gate(SongContext& song, PartState& part, TempStream& in, int) {
    readGate(song, part, in, part.gate);
}

void keySignature(SongContext& song, PartState&, TempStream& in, int) {
    const int letter = nextNonBlank(in);
    const int semitone = letterSemitone(letter);
    if (semitone < 0 || in.atEnd) {
        // The statement's end stays for the interpreter to see.
        if (letter == ';') {
            in.skip(-1);
        }
        reportError(ErrorCode::MissingNote);
        return;
    }
    // Counted from the natural note, not from the earlier signature, so a letter without signs
    // clears its entry.
    int offset = 0;
    for (;;) {
        const int ch = nextNonBlank(in);
        if (ch == '#' || ch == '+') {
            ++offset;
        } else if (ch == '-') {
            --offset;
        } else if (ch == '/') {
            offset = 0;
        } else {
            in.skip(-1);
            break;
        }
    }
    // Indexed by the natural semitone, as readPitchClass looks it up: F with one '#' stores 1 at
    // index 5.
    song.keySignature[static_cast<std::size_t>(semitone)] = static_cast<std::int8_t>(offset);
}

void zeroLength(SongContext& song, PartState& part, TempStream& in, int) {
    accept(in, '(');
    if (accept(in, 'Z') != 0) {
        song.zeroLength = 0;
        song.zeroFraction = 0;
    } else if (const std::int32_t length = readTiedLength(song, part, in);
               length != LengthOutOfRange) {
        song.zeroLength = length;
        song.zeroFraction = part.lengthFraction;
    }
    accept(in, ')');
}

// Characters are matched exactly, so letters stand in upper case. The size must grow with each
// added entry.
constexpr std::array<CommandEntry, 16> Commands = {{
    {CommandPrefix::None, 'A', note},
    {CommandPrefix::None, 'B', note},
    {CommandPrefix::None, 'C', note},
    {CommandPrefix::None, 'D', note},
    {CommandPrefix::None, 'E', note},
    {CommandPrefix::None, 'F', note},
    {CommandPrefix::None, 'G', note},
    {CommandPrefix::None, 'P', rest},
    {CommandPrefix::None, 'R', rest},
    {CommandPrefix::None, 'L', defaultLength},
    {CommandPrefix::None, 'O', octave},
    {CommandPrefix::None, '<', octaveStep},
    {CommandPrefix::None, '>', octaveStep},
    {CommandPrefix::None, 'Q', gate},
    {CommandPrefix::None, '~', keySignature},
    {CommandPrefix::Backslash, 'Z', zeroLength},
}};

}  // namespace

const CommandFamily noteCommands = {"notes", Commands, nullptr};
