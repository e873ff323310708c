// Reading one note: letter, accidentals, options in parentheses.
#pragma once

#include <cstdint>

class FileStream;
class PartState;
class SongContext;

constexpr int MaxVelocity = 127;

// Velocity and gate of one note, from its options.
struct NoteOptions {
    std::uint8_t velocity = 0;
    std::int16_t gate = 0;
};

struct NoteChoice {
    std::uint8_t note = 0;
    NoteOptions options;
};

// The natural semitone of a note letter (either case), or -1.
int letterSemitone(int letter);

// The semitone of the letter with its accidentals ('#', '+', '-', '/') and,
// when none is written, the key signature; may lie below 0 or above 11.
// NoNumber when the letter is no note letter or the stream ends.
std::int16_t readPitchClass(SongContext& song, FileStream& in, int letter);

// The note number of a pitch class in the part's octave with its key shift,
// wrapped to 7 bits.
std::uint8_t noteNumber(const PartState& part, int pitchClass);

// The options of a note: velocity items ('>' n, '<' n, a marking character
// and n) and the note's own gate ('Q'), up to ')'. The velocity is kept to
// 0 to 127.
NoteOptions readNoteOptions(SongContext& song, PartState& part, FileStream& in);

// Letter, accidentals and options; the note number is taken from the octave
// and the key shift, wrapped to 7 bits. False after error 13 when there is no
// pitch: the note is then dropped.
bool readNote(SongContext& song, PartState& part, FileStream& in, int letter, NoteChoice& choice);
