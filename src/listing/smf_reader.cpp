// Reading a Standard MIDI File whole into memory.
#include "listing/smf_reader.h"

#include <string_view>

#include "core/midi_vocabulary.h"
#include "output/midi_quantity.h"

namespace {

// Parses a MIDI file from a byte buffer into a song, chunk by chunk. One position moves forward
// through the buffer: the header sets the number of tracks to expect, then each track chunk is
// read event by event up to its own end. Each length is compared with the bytes that remain before
// it is used. The first fault stops the parse and travels back as a value with its offset, while
// the song keeps the tracks and events stored so far.
constexpr std::size_t PrefixLength = 128;
constexpr std::size_t HeaderDataLength = 6;
constexpr std::size_t ChunkHeaderLength = 8;
constexpr int HighestFormat = 2;

// Borrows the bytes and writes straight into the caller's song, which is why a failed parse leaves
// its partial result there.
class SmfParser {
  public:
    SmfParser(const std::uint8_t* b, std::size_t s, SmfSong& out) : bytes(b), size(s), song(out) {}

    SmfProblem run();

  private:
    // Subtracts instead of adding, so that a huge count cannot overflow. This holds only while at
    // is not beyond size.
    bool has(std::size_t count) const { return count <= size - at; }
    // Moves the position and does not check the bounds; callers ask has() first. Bytes 01 E0 give
    // 480.
    std::uint32_t bigEndian(std::size_t count) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value = value << 8 | bytes[at++];
        }
        return value;
    }
    // Only looks: the position stays in front of the tag, and the caller steps over it.
    bool tagIs(std::string_view tag) const {
        return has(tag.size()) &&
               std::string_view(reinterpret_cast<const char*>(bytes + at), tag.size()) == tag;
    }
    SmfProblem fault(ErrorCode code, std::size_t where, std::string what) const {
        return {code, where, std::move(what)};
    }
    SmfProblem readHeader();
    SmfProblem readTrack(std::size_t number, std::size_t end);
    // Reads one event into e, the track's running status in and out; false
    // with problem set when the chunk is damaged there.
    bool readEvent(std::size_t end, std::uint8_t& runningStatus, SmfEvent& e, SmfProblem& problem);

    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
    std::size_t trackCount = 0;
    SmfSong& song;
};

std::string trackName(std::size_t number) {
    return "track " + std::to_string(number);
}

SmfProblem SmfParser::readHeader() {
    if (size > 0 && bytes[0] != 'M') {
        at = PrefixLength;
    }
    // The prefix may have put the position beyond a short file, so this comparison must come
    // before tagIs, whose has() would wrap around.
    if (at > size || !tagIs("MThd")) {
        return fault(ErrorCode::BadMidiFile, 0,
                     at == 0 ? "no \"MThd\" header" : "no \"MThd\" header at byte 0 or 128");
    }
    at += 4;
    if (!has(4)) {
        return fault(ErrorCode::BadMidiFile, at, "the header ends inside its length");
    }
    const std::uint32_t length = bigEndian(4);
    if (length < HeaderDataLength || !has(length)) {
        return fault(ErrorCode::BadMidiFile, at - 4,
                     "a header length of " + std::to_string(length) + " bytes");
    }
    // Taken before the fields are read, so that a header longer than 6 bytes is skipped to its
    // real end.
    const std::size_t next = at + length;
    const std::uint32_t format = bigEndian(2);
    trackCount = bigEndian(2);
    const std::uint32_t division = bigEndian(2);
    if (format > HighestFormat) {
        // All three fields have been read by now, so the format lies 6 bytes back and the division
        // 2.
        return fault(ErrorCode::UnsupportedMidiFormat, at - 6, "format " + std::to_string(format));
    }
    // The top bit marks a division in SMPTE frames instead of ticks per quarter.
    if (division >= 0x8000) {
        return fault(ErrorCode::UnsupportedMidiFormat, at - 2, "a time division in SMPTE frames");
    }
    if (division == 0) {
        return fault(ErrorCode::BadMidiFile, at - 2, "a time division of 0 ticks");
    }
    song.format = static_cast<int>(format);
    song.division = static_cast<int>(division);
    at = next;
    return {};
}

bool SmfParser::readEvent(std::size_t end, std::uint8_t& runningStatus, SmfEvent& e,
                          SmfProblem& problem) {
    // Kept for the messages, so that a cut-off event is reported at its delta time.
    const std::size_t start = at;
    std::size_t used = 0;
    const std::int32_t delta = decodeQuantity(bytes + at, end - at, used);
    at += used;
    if (delta < 0 || at >= end) {
        problem = fault(ErrorCode::BadMidiFile, start, "the chunk ends inside an event");
        return false;
    }
    // e still holds the tick of the event before, so adding the delta gives the absolute tick. The
    // caller must pass the same e for the whole track.
    e.tick += delta;
    std::uint8_t status = bytes[at];
    if (!midi::isStatus(status)) {
        // 0 stands for no running status; it cannot be mistaken for one, as a status byte has its
        // top bit set.
        if (runningStatus == 0) {
            problem = fault(ErrorCode::BadMidiFile, at, "a data byte where a status belongs");
            return false;
        }
        // The position stays put, since this byte is already the first data byte. After 90 3C 40,
        // the bytes 3E 40 are stored as 90 3E 40.
        status = runningStatus;
    } else {
        ++at;
    }
    e.bytes.assign(1, status);
    e.dataStart = 1;
    if (midi::isChannelStatus(status)) {
        runningStatus = status;
        const std::uint8_t kind = midi::kindOf(status);
        // Program change and channel pressure carry one data byte, the other channel messages two.
        // isNoteOn() relies on this when it reads the third byte.
        const std::size_t count =
            kind == midi::ProgramChange || kind == midi::ChannelPressure ? 1 : 2;
        if (count > end - at) {
            problem = fault(ErrorCode::BadMidiFile, start, "the chunk ends inside an event");
            return false;
        }
        for (std::size_t i = 0; i < count; ++i, ++at) {
            if (midi::isStatus(bytes[at])) {
                problem = fault(ErrorCode::BadMidiFile, at, "a status byte where data belong");
                return false;
            }
            e.bytes.push_back(bytes[at]);
        }
        return true;
    }
    // Only channel messages run on; a system exclusive or meta event ends the
    // running status.
    runningStatus = 0;
    if (status != midi::SystemExclusive && status != midi::EndOfExclusive &&
        status != midi::MetaEvent) {
        // The position is already past the status. It was read from the file here, because a
        // running status is always a channel status.
        problem = fault(ErrorCode::BadMidiFile, at - 1,
                        "a status that no track holds (a system common or real-time message)");
        return false;
    }
    if (status == midi::MetaEvent) {
        if (at >= end) {
            problem = fault(ErrorCode::BadMidiFile, start, "the chunk ends inside an event");
            return false;
        }
        e.bytes.push_back(bytes[at++]);
    }
    const std::size_t lengthAt = at;
    const std::int32_t length = decodeQuantity(bytes + at, end - at, used);
    if (length < 0 || static_cast<std::size_t>(length) > end - at - used) {
        problem = fault(ErrorCode::BadMidiFile, lengthAt,
                        "an event longer than what is left of its chunk");
        return false;
    }
    // The length quantity is copied along with the data, and dataStart points behind it. For FF 51
    // 03 07 A1 20 that is 6 - 3 = 3.
    e.bytes.insert(e.bytes.end(), bytes + at, bytes + at + used + length);
    e.dataStart = static_cast<std::uint32_t>(e.bytes.size() - static_cast<std::size_t>(length));
    at += used + static_cast<std::size_t>(length);
    return true;
}

// Stores the track before its events, so a damaged track stays in the song with the events read up
// to the fault.
SmfProblem SmfParser::readTrack(std::size_t number, std::size_t end) {
    SmfTrack& track = song.tracks.emplace_back();
    std::uint8_t runningStatus = 0;
    // One event is reused for the whole track, because its tick carries the running sum; push_back
    // stores a copy.
    SmfEvent e;
    while (at < end) {
        SmfProblem problem;
        if (!readEvent(end, runningStatus, e, problem)) {
            problem.detail = trackName(number) + ": " + problem.detail;
            return problem;
        }
        track.events.push_back(e);
        // The end-of-track event has been stored by now, so its tick counts towards the length of
        // the song.
        if (e.metaType() == midi::meta::EndOfTrack) {
            at = end;  // what follows the end of the track belongs to nothing
            return {};
        }
    }
    return fault(ErrorCode::BadMidiFile, end,
                 trackName(number) + " ends without its end-of-track event");
}

SmfProblem SmfParser::run() {
    if (SmfProblem problem = readHeader(); problem.code != ErrorCode::None) {
        return problem;
    }
    std::size_t number = 0;
    while (number < trackCount) {
        // Guarantees the 8 bytes of tag and length that are read next. Bytes after the last
        // announced track are not looked at.
        if (!has(ChunkHeaderLength)) {
            return fault(ErrorCode::BadMidiFile, at,
                         "the header announces " + std::to_string(trackCount) +
                             " tracks, the file holds " + std::to_string(number));
        }
        const bool isTrack = tagIs("MTrk");
        const std::size_t chunkStart = at;
        at += 4;
        const std::uint32_t length = bigEndian(4);
        if (!has(length)) {
            return fault(ErrorCode::BadMidiFile, chunkStart,
                         (isTrack ? trackName(number + 1) : std::string("a chunk")) + " runs " +
                             std::to_string(length - (size - at)) +
                             " bytes past the end of the file");
        }
        const std::size_t end = at + length;
        if (!isTrack) {
            at = end;  // a chunk of a kind this reader does not know
            continue;
        }
        // Counts track chunks only, so that skipped chunks do not use up the announced number.
        ++number;
        if (SmfProblem problem = readTrack(number, end); problem.code != ErrorCode::None) {
            return problem;
        }
    }
    return {};
}

}  // namespace

SmfProblem readSmf(const std::uint8_t* bytes, std::size_t size, SmfSong& song) {
    // Clears what an earlier read left, so that tracks do not pile up in a reused song.
    song = SmfSong{};
    return SmfParser(bytes, size, song).run();
}
