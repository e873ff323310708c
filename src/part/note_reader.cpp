// Reading one note: letter, accidentals, options in parentheses.
#include "part/note_reader.h"

#include <algorithm>
#include <array>

#include "core/diagnostics.h"
#include "part/current_velocity.h"
#include "part/gate_reader.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

// Semitones of the letters A to G.
constexpr std::array<std::int8_t, 7> LetterSemitones = {9, 11, 0, 2, 4, 5, 7};

constexpr int StatementEnd = ';';

// The defaults stand for no change: relative with amount 0 yields the current velocity, which is
// what a note without velocity items gets.
struct VelocityItem {
    bool relative = true;
    std::int32_t amount = 0;
};

}  // namespace

int letterSemitone(int letter) {
    const int upper = upperAscii(letter);
    if (upper < 'A' || upper > 'G') {
        return -1;
    }
    // The table runs from A while semitones count from C, so 'a' takes entry 0 and gives 9.
    return LetterSemitones[static_cast<std::size_t>(upper - 'A')];
}

std::int16_t readPitchClass(SongContext& song, FileStream& in, int letter) {
    const int base = letterSemitone(letter);
    // A letter outside A to G returns before anything is taken from the stream.
    if (base < 0) {
        return NoNumber;
    }
    int pitch = base;
    bool accidental = false;
    for (;;) {
        const int ch = nextNonBlank(in);
        if (ch == '#' || ch == '+') {
            ++pitch;
        } else if (ch == '-') {
            --pitch;
        } else if (ch == '/') {
            // '/' drops the signs read so far but still counts as an accidental, so the key
            // signature stays off: F#/ gives 5.
            pitch = base;
        } else {
            in.fastSkip(-1);
            break;
        }
        accidental = true;
    }
    if (!accidental && !song.ignoreKeySignature) {
        // Entries are indexed by natural semitone, not by letter position: F uses entry 5.
        pitch += song.keySignature[static_cast<std::size_t>(base)];
    }
    return static_cast<std::int16_t>(pitch);
}

std::uint8_t noteNumber(const PartState& part, int pitchClass) {
    // Octave 4 without key shift puts C at (4 + 1) * 12 = 60; a sum of 130 wraps to 2.
    const int number = (part.octave + 1) * 12 + part.keyShift + pitchClass;
    return static_cast<std::uint8_t>(number & 0x7F);
}

NoteOptions readNoteOptions(SongContext& song, PartState& part, FileStream& in) {
    // Starts from the part's gate, which a note without a 'Q' option keeps.
    std::int16_t gate = part.gate;
    VelocityItem item;
    if (accept(in, '(') != 0) {
        for (;;) {
            const int ch = nextNonBlank(in);
            if (in.atEnd || ch == ')') {
                break;
            }
            if (ch == StatementEnd) {
                // An unclosed list must not swallow the statement end and
                // with it every statement that follows.
                in.skip(-1);
                reportError(ErrorCode::Syntax);
                break;
            }
            if (ch == 'Q' || ch == 'q') {
                readGate(song, part, in, gate);
                continue;
            }
            const std::int16_t n = readNumber(in);
            if (n == NoNumber) {
                reportError(ErrorCode::MissingNumber);
                // A missing number also discards the velocity items read before it.
                item = VelocityItem{};
            } else if (ch == '>' || ch == '<') {
                item = VelocityItem{true, ch == '>' ? n : -static_cast<std::int32_t>(n)};
            } else {
                item = VelocityItem{false, n};
            }
        }
    }
    // Items replace each other instead of adding up: at velocity 100, '>' 10 followed by '<' 5
    // gives 95. An absolute item never asks for the current velocity.
    const std::int32_t velocity = item.relative ? currentVelocity(part) + item.amount : item.amount;
    // Put together from its values only at the end: stored field by field, the
    // record would be loaded whole before the stores had landed.
    return NoteOptions{static_cast<std::uint8_t>(std::clamp(velocity, 0, MaxVelocity)), gate};
}

bool readNote(SongContext& song, PartState& part, FileStream& in, int letter, NoteChoice& choice) {
    const std::int16_t pitch = readPitchClass(song, in, letter);
    if (pitch == NoNumber) {
        reportError(ErrorCode::MissingNote);
        return false;
    }
    // Options follow the accidentals in the stream, so they are read second. On failure above,
    // choice is left untouched.
    choice.options = readNoteOptions(song, part, in);
    choice.note = noteNumber(part, pitch);
    return true;
}
