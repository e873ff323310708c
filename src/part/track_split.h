// The track split [ section , section ... ]: several voices of one part at
// once, each section starting at the time and with the state of the '['.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "part/part_state.h"

class SongContext;
class TempStream;

// Lengths are compared for the first sections only; more are still played.
constexpr int MaxSplitSections = 16;
constexpr int MaxSplitDepth = 7;

// One open level of a split. While it is open, currentPart is its working
// part, a copy of the parent that the commands of the current section act
// on; every event then goes to the internal tracks.
struct SplitFrame {
    PartState workingPart;
    // The record each section starts from: the part itself for the first
    // level, the enclosing level's working part for deeper ones. It does not
    // change while the level is open.
    PartState* parent = nullptr;
    std::array<SoundingNote, MaxSoundingNotes> collectedNotes{};
    std::uint8_t collectedCount = 0;
    // Kept in 32 bits: a long section must not wrap and move the part back.
    std::array<std::int32_t, MaxSplitSections> sectionLengths{};
    std::int32_t sectionCount = 0;
    bool tooManySectionsReported = false;
    // A section ended with its last note bent: the bend is still in the
    // channel when the part goes on.
    bool channelBent = false;
};

// The open levels of a track split, innermost last. The song owns them, so
// that levels the end of the work file leaves open are released too.
struct SplitStack {
    std::array<std::unique_ptr<SplitFrame>, MaxSplitDepth> frames;
    // 0 to MaxSplitDepth. A chord plays its notes as one level without a
    // frame of its own.
    std::uint8_t depth = 0;
};

// '[': opens a level (error 53 beyond MaxSplitDepth, error 6 when no frame
// can be had; no level is opened then).
void openSplitCommand(SongContext& song, PartState& part, TempStream& in, int command);
// ']': closes the innermost level (error 33 when none is open).
void closeSplitCommand(SongContext& song, PartState& part, TempStream& in, int command);

// Ends the current section and starts the next one from the parent's state
// (',' inside a split).
void endSplitSection(SongContext& song);
// Closes the innermost level: the part goes on after the first section's
// length with the notes still sounding at the ends of all sections; sections
// of different lengths are error 44 with the list of lengths.
void closeInnermostSplit(SongContext& song);
