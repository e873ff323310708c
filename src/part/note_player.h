// How a note becomes events: the note-on (or the bend of a slur), the stored
// note-off and the record of the sounding note.
#pragma once

#include <cstdint>

class SongContext;
class PartState;

// Plays a note of the given length on the part: strikes it, stores its
// note-off at the gate time and moves the part on by the length. A note that
// noteFits refuses is not played.
void playNote(SongContext& song, PartState& part, std::uint8_t velocity, std::uint8_t note,
              std::int16_t gate, std::int32_t length);

// False, with error 20, when the note's end or its note-off would lie beyond
// the latest time a part can reach.
bool noteFits(const PartState& part, std::int16_t gate, std::int32_t length);

// The note-on, or after '%' the pitch bend of the sounding note to the new
// pitch; note then becomes that of the sounding note.
void startNote(SongContext& song, PartState& part, std::uint8_t velocity, std::uint8_t& note);

// The note-off of the previous note after a '$' slur, once the new note sounds.
void endPortamentoNote(SongContext& song, PartState& part);

// '%' cancelled the stored note-offs of the sounding notes for the note it
// bends to; when no such note follows (a rest, the end of the song) the notes
// get their own note-offs back.
void restoreSlurredNoteOffs(SongContext& song, PartState& part);

// At the end of the song: a slur that no later note took up must not leave its
// note sounding for good. After '%' the notes end at their own gate times;
// after '$' the note ends at the part's end, as it sounds on until the next
// note would start.
void releaseHeldNotes(SongContext& song);

// At the end of a track-split section: a slur that no note of the section
// took up ends there, as the part goes on from the state of the '[' (after
// '%' the notes end at their own gate times, after '$' the note ends now).
// True when the section leaves the channel bent: the part's next note then
// has to take the bend back.
bool endSectionSlurs(SongContext& song, PartState& part);
