// Reading a Standard MIDI File whole into memory, for the listing and the
// piano roll: every event with its absolute tick, every fault of the file
// found and named rather than read past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"

// One event as the file holds it, with the status of a running-status event
// written out: the status, for a meta event its type, for a meta or system
// exclusive event the length quantity, then the data.
struct SmfEvent {
    std::int64_t tick = 0;
    std::vector<std::uint8_t> bytes;
    std::uint32_t dataStart = 1;  // where the data begin in bytes

    std::uint8_t status() const { return bytes[0]; }
    std::uint8_t channel() const { return bytes[0] & midi::ChannelMask; }
    bool isChannelMessage() const { return bytes[0] < midi::SystemExclusive; }
    bool isMeta() const { return bytes[0] == midi::MetaEvent; }
    int metaType() const { return isMeta() ? bytes[1] : -1; }
    const std::uint8_t* data() const { return bytes.data() + dataStart; }
    std::size_t dataSize() const { return bytes.size() - dataStart; }
    // A note-on with a velocity; a note-off, or a note-on of velocity 0.
    bool isNoteOn() const { return midi::kindOf(bytes[0]) == midi::NoteOn && bytes[2] != 0; }
    bool isNoteOff() const {
        return midi::kindOf(bytes[0]) == midi::NoteOff ||
               (midi::kindOf(bytes[0]) == midi::NoteOn && bytes[2] == 0);
    }
};

struct SmfTrack {
    std::vector<SmfEvent> events;
};

struct SmfSong {
    int format = 0;
    int division = 0;  // ticks per quarter note
    std::vector<SmfTrack> tracks;
};

// What is wrong with a file: the code of the report (39 for a damaged file,
// 40 for one of a kind that is not read), the byte where it was found and
// what was found there.
struct SmfProblem {
    ErrorCode code = ErrorCode::None;
    std::size_t offset = 0;
    std::string detail;
};

// Reads formats 0, 1 and 2 with a division in ticks per quarter note, behind
// the 128-byte prefix some programs put before the header (taken when the
// first byte is not 'M', as the import takes it). Chunks other than tracks
// are passed over. Never reads outside the bytes given; on a problem the
// song holds what was read before it.
SmfProblem readSmf(const std::uint8_t* bytes, std::size_t size, SmfSong& song);
